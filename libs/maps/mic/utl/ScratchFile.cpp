/*
 * Empties or creates the file, writes once and reports success only when `Close` succeeds too.
 */
#include "mic/utl/ScratchFile.h"

#include "glo/bin/fstream.h"

namespace UTL {

bool WriteScratchFile(const std::wstring& path, glo::ByteView_t bytes)
{
    bin::ofstream stream{path};
    if (!stream.IsOpen())
        return false;
    stream.Write(bytes);
    return stream.Close();
}

} // namespace UTL
