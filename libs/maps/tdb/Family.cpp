#include "tdb/Family.h"

#include "glo/win/FileSystem.h"
#include "tdb/Errors.h"
#include "tdb/Strings.h"

namespace tdb {

Family_t::Family_t() : name(win::ResourceString_t{strings::NoMap}.GetText()) {}

Family_t::Family_t(std::uint16_t id, std::wstring name, std::int32_t origin, glo::Optional_t<std::wstring> mdr,
                   glo::Optional_t<std::wstring> idx, glo::Optional_t<std::wstring> trf,
                   glo::Optional_t<std::wstring> typ, glo::Optional_t<std::wstring> laneAssist,
                   glo::Optional_t<std::wstring> md2, glo::Optional_t<std::wstring> maps3d,
                   glo::Optional_t<std::wstring> timeZoneMaps)
    : id(id),
      name(std::move(name)),
      origin(origin),
      mdr(std::move(mdr)),
      idx(std::move(idx)),
      trf(std::move(trf)),
      typ(std::move(typ)),
      laneAssist(std::move(laneAssist)),
      md2(std::move(md2)),
      maps3d(std::move(maps3d)),
      timeZoneMaps(std::move(timeZoneMaps))
{
    if (this->mdr && !this->idx)
        throw BadProductInstallation_t{this->name};
    if (this->laneAssist && !win::IsFile(*this->laneAssist))
        this->laneAssist.Reset();
}

void Family_t::Read(bin::istream& stream)
{
    stream.SetCodePage(glo::Utf8CodePage);
    stream >> id >> name >> origin;
    for (glo::Optional_t<std::wstring>* field : {&mdr, &idx, &trf, &typ, &laneAssist, &md2, &maps3d, &timeZoneMaps}) {
        std::wstring path;
        if (stream >> path && !path.empty() && (field != &typ || win::IsFile(path) || win::IsDirectory(path)))
            *field = std::move(path);
    }
}

} // namespace tdb
