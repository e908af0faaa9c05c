#include "tdb/InstalledProduct.h"

#include "glo/win/CodePage.h"

namespace tdb {

InstalledProduct_t::InstalledProduct_t(std::wstring name, std::wstring tdbPath, std::wstring baseMapPath,
                                       std::wstring directory, std::vector<std::wstring> startupLogos,
                                       std::vector<std::wstring> aboutLogos,
                                       const glo::Optional_t<std::wstring>& plainNotice,
                                       const glo::Optional_t<std::wstring>& utf8Notice, bool isPartial,
                                       std::int32_t isNT, std::int32_t origin,
                                       glo::Optional_t<std::wstring> mapLogosPath, std::int32_t onOtherDrive)
    : name(std::move(name)),
      tdbPath(std::move(tdbPath)),
      baseMapPath(std::move(baseMapPath)),
      directory(std::move(directory)),
      startupLogos(std::move(startupLogos)),
      aboutLogos(std::move(aboutLogos)),
      isPartial(isPartial),
      isNT(isNT),
      origin(origin),
      mapLogosPath(std::move(mapLogosPath)),
      onOtherDrive(onOtherDrive)
{
    if (utf8Notice)
        notice = Notice_t{*utf8Notice, glo::Utf8CodePage};
    else if (plainNotice)
        notice = Notice_t{*plainNotice, win::GetUserAnsiCodePage()};
}

} // namespace tdb
