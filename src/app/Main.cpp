#include <QApplication>
#include <QMainWindow>

int main(int argc, char** argv)
{
    QApplication application{argc, argv};
    QMainWindow window;
    window.setWindowTitle("Korrimo");
    window.show();
    return QApplication::exec();
}
