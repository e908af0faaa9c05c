/*
 * Feeds a file to Qt's MD5 in fixed blocks, so memory use does not grow with the file's size. The
 * short overload runs the long one with a listener that ignores progress and a test that never
 * cancels.
 */
#include "glo/win/Md5.h"

#include "glo/Encoding.h"
#include "glo/Exception.h"
#include "glo/win/File.h"

#include <QCryptographicHash>

#include <vector>

namespace win {

std::wstring CreateMD5Sum(std::wstring_view path)
{
    BytesProcessedIntf_t ignored;
    return CreateMD5Sum(path, ignored, [] { return false; });
}

std::wstring CreateMD5Sum(std::wstring_view path, BytesProcessedIntf_t& progress,
                          const std::function<bool()>& isCancelRequested)
{
    constexpr std::size_t BlockSize = 32768;

    File_t file{path};
    QCryptographicHash hash{QCryptographicHash::Md5};
    std::vector<char> block(BlockSize);
    // A count of 0 ends the loop, so an empty file yields the digest of no data, without a
    // progress call.
    while (const std::size_t count = file.Read(block.data(), block.size())) {
        hash.addData(QByteArrayView{block.data(), static_cast<qsizetype>(count)});
        progress.OnBytesProcessed(count);
        if (isCancelRequested())
            throw glo::Terminate_t{};
    }
    const QByteArray digits = hash.result().toHex();
    return glo::ToWide(std::string_view{digits.constData(), static_cast<std::size_t>(digits.size())},
                       glo::AsciiCodePage);
}

} // namespace win
