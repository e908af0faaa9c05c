#include "spo/impl/Line.h"

#include <asm/termbits.h>
#include <linux/serial.h>
#include <sys/ioctl.h>

namespace spo {

bool ConfigureLine(int fd, const LineSettings_t& settings)
{
    termios2 line{};
    if (ioctl(fd, TCGETS2, &line) != 0)
        return false;
    // Raw: no translation, no echo, no signals, reads return what there is.
    line.c_iflag &= ~static_cast<tcflag_t>(IGNBRK | BRKINT | PARMRK | ISTRIP | INLCR | IGNCR | ICRNL | IXON | IXOFF |
                                           IXANY | INPCK);
    line.c_oflag &= ~static_cast<tcflag_t>(OPOST);
    line.c_lflag &= ~static_cast<tcflag_t>(ECHO | ECHONL | ICANON | ISIG | IEXTEN);
    line.c_cflag &= ~static_cast<tcflag_t>(CSIZE | PARENB | PARODD | CSTOPB | CRTSCTS | CBAUD | (CBAUD << IBSHIFT));
    line.c_cflag |= CREAD | CLOCAL | BOTHER | (BOTHER << IBSHIFT);
    switch (settings.byteSize) {
    case 5:
        line.c_cflag |= CS5;
        break;
    case 6:
        line.c_cflag |= CS6;
        break;
    case 7:
        line.c_cflag |= CS7;
        break;
    default:
        line.c_cflag |= CS8;
        break;
    }
    if (settings.parity == 1)
        line.c_cflag |= PARENB | PARODD;
    else if (settings.parity == 2)
        line.c_cflag |= PARENB;
    if (settings.stopBits != 0)
        line.c_cflag |= CSTOPB;
    // The terminal layer has flow control by CTS and by XON/XOFF, but none by DSR and no limits at which XON and
    // XOFF are sent: the DSR flag and the two limits have nothing to set here. Every caller leaves the flag off and
    // the limits at their defaults.
    if (settings.ctsHandshake)
        line.c_cflag |= CRTSCTS;
    if (settings.xonXoff) {
        line.c_iflag |= IXON | IXOFF;
        line.c_cc[VSTART] = settings.xonChar;
        line.c_cc[VSTOP] = settings.xoffChar;
    }
    line.c_cc[VMIN] = 0;
    line.c_cc[VTIME] = 0;
    line.c_ispeed = settings.baudRate;
    line.c_ospeed = settings.baudRate;
    return ioctl(fd, TCSETS2, &line) == 0;
}

bool SetLineRate(int fd, std::uint32_t rate)
{
    termios2 line{};
    if (ioctl(fd, TCGETS2, &line) != 0)
        return false;
    line.c_cflag &= ~static_cast<tcflag_t>(CBAUD | (CBAUD << IBSHIFT));
    line.c_cflag |= BOTHER | (BOTHER << IBSHIFT);
    line.c_ispeed = rate;
    line.c_ospeed = rate;
    return ioctl(fd, TCSETS2, &line) == 0;
}

bool GetLineRate(int fd, std::uint32_t& rate)
{
    termios2 line{};
    if (ioctl(fd, TCGETS2, &line) != 0)
        return false;
    rate = line.c_ospeed;
    return true;
}

bool FlushLine(int fd)
{
    return ioctl(fd, TCFLSH, TCIOFLUSH) == 0;
}

bool GetErrorCounters(int fd, std::array<int, 5>& counters)
{
    serial_icounter_struct counts{};
    if (ioctl(fd, TIOCGICOUNT, &counts) != 0)
        return false;
    counters = {counts.brk, counts.frame, counts.overrun, counts.parity, counts.buf_overrun};
    return true;
}

} // namespace spo
