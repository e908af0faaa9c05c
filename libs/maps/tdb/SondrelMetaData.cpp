/*
 * Reads and writes the two binary layouts of marine chart metadata and answers questions about
 * them through one interface. Both layouts keep their flags in the shared base, which maps feature
 * numbers to flag bits; the new one adds values and lists, and asking the old one for these
 * throws. In each class Write puts out the fields in the order in which Read takes them, so a
 * change to one must be made in both.
 */
#include "tdb/SondrelMetaData.h"

#include "glo/Assert.h"
#include "glo/Exception.h"

#include <array>
#include <map>

namespace tdb {

namespace {

// Flag bits 6 to 8 have no feature number: flags of 0x0200 set bit 9, so only feature 6 is
// reported.
constexpr std::array<int, SondrelMetaDataIntf_t::FeatureCount> FeatureBits{0, 1, 2, 3, 4, 5, 9, 10, 11};

/// The first feature that the old layout lacks.
constexpr int FirstNewFeature = 6;

} // namespace

bool SondrelMetaDataBase_t::HasFeature(int feature) const
{
    glo::Assert(feature >= 0 && feature < FeatureCount);
    return (flags_ >> FeatureBits[static_cast<std::size_t>(feature)] & 1) != 0;
}

std::uint8_t SondrelMetaDataBase_t::GetValue1() const
{
    throw glo::Assert_t{};
}

std::uint8_t SondrelMetaDataBase_t::GetValue2() const
{
    throw glo::Assert_t{};
}

const std::vector<SondrelCodeEntry_t>& SondrelMetaDataBase_t::GetCodeEntries() const
{
    throw glo::Assert_t{};
}

const std::vector<SondrelNumberEntry_t>& SondrelMetaDataBase_t::GetNumberEntries() const
{
    throw glo::Assert_t{};
}

void OldSondrelMetaData_t::Clear()
{
    *this = {};
}

std::unique_ptr<SondrelMetaDataIntf_t> OldSondrelMetaData_t::Clone() const
{
    return std::make_unique<OldSondrelMetaData_t>(*this);
}

void OldSondrelMetaData_t::Read(bin::istream& stream)
{
    if (stream)
        stream >> old1 >> old2 >> old3 >> flags_;
}

void OldSondrelMetaData_t::Write(bin::ostream& stream) const
{
    stream << old1 << old2 << old3 << flags_;
}

// A set bit 9 is ignored here, while a negative number still reaches the assertion of the base.
bool OldSondrelMetaData_t::HasFeature(int feature) const
{
    return feature < FirstNewFeature && SondrelMetaDataBase_t::HasFeature(feature);
}

void SondrelMetaData_t::Clear()
{
    *this = {};
}

std::unique_ptr<SondrelMetaDataIntf_t> SondrelMetaData_t::Clone() const
{
    return std::make_unique<SondrelMetaData_t>(*this);
}

void SondrelMetaData_t::Read(bin::istream& stream)
{
    if (!stream)
        return;
    std::uint8_t codeCount = 0;
    stream >> flags_ >> value1_ >> value2_ >> codeCount;
    // Once the stream has failed nothing more is taken from it: what the later reads would give is none of the
    // file's entries, and the caller drops an object whose stream failed.
    std::map<std::uint16_t, SondrelCodeEntry_t> codes;
    for (int i = 0; i < codeCount && stream; ++i) {
        SondrelCodeEntry_t entry;
        stream >> entry.code >> entry.first >> entry.second;
        // The first entry of a code is kept, so codes 7, 3, 7 are stored as 3 and 7.
        if (stream)
            codes.emplace(entry.code, entry);
    }
    codeEntries_.clear();
    for (const auto& [code, entry] : codes)
        codeEntries_.push_back(entry);

    std::uint8_t numberCount = 0;
    stream >> numberCount;
    // Unlike the codes, these keep the order of the stream and may repeat a key.
    for (int i = 0; i < numberCount && stream; ++i) {
        SondrelNumberEntry_t entry;
        stream >> entry.key >> entry.value;
        if (stream)
            numberEntries_.push_back(entry);
    }
}

void SondrelMetaData_t::Write(bin::ostream& stream) const
{
    // The count is that of the kept codes, so a record read with 7, 3, 7 is written with two.
    stream << flags_ << value1_ << value2_ << static_cast<std::uint8_t>(codeEntries_.size());
    for (const SondrelCodeEntry_t& entry : codeEntries_)
        stream << entry.code << entry.first << entry.second;
    stream << static_cast<std::uint8_t>(numberEntries_.size());
    for (const SondrelNumberEntry_t& entry : numberEntries_)
        stream << entry.key << entry.value;
}

} // namespace tdb
