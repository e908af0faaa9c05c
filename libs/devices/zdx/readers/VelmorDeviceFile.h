#pragma once

// The readers of the three versions of the description file. Each reads its file at once and raises
// glo::CommunicationsError_t when it cannot: not even with the root's schema alone, which a file whose
// extensions break their own schemas still meets.

#include "devicexml/Description.h"
#include "devicexml/Extensions.h"
#include "zdx/readers/DescriptionReader.h"

namespace zdx {

/// Versions 1 and 2, whose root holds the device itself.
template <class Root, class Tag, const win::Resource_t& Schema>
class NumberedDeviceFile_t : public DescriptionReader_t<Tag> {
    using Base_t = DescriptionReader_t<Tag>;

public:
    glo::Optional_t<std::wstring> GetAppPath() const override;
    void SetDisplayName(const std::wstring& name) override;
    std::wstring GetPartNumber() const override { return GetDevice().model.partNumber; }
    unsigned short GetSoftwareVersion() const override { return GetDevice().model.softwareVersion; }
    glo::Optional_t<mstorcm1::CustomMapsExtension_t> GetCustomMapsExtension() const override;

protected:
    NumberedDeviceFile_t(std::wstring path, ReaderRules_t rules, const xml::FactoryRegistry_t& extensions,
                         const xml::FactoryRegistry_t& further);

    const typename Base_t::Content_t* GetContent() const override { return &GetDevice(); }
    unsigned short VersionOf(const typename Base_t::UpdateFile_t& file) const override;
    const Root& GetDevice() const { return this->GetRoot().template Get<Root>(); }
};

class VelmorDeviceFilev1_t : public NumberedDeviceFile_t<MSTOR1::Device_t, MSTOR1::Tag_t, MSTOR1::SchemaResource> {
public:
    explicit VelmorDeviceFilev1_t(std::wstring path);
};

class VelmorDeviceFilev2_t : public NumberedDeviceFile_t<MSTOR2::Device_t, MSTOR2::Tag_t, MSTOR2::SchemaResource> {
public:
    /// `further` binds the schemas of a caller's own extensions.
    explicit VelmorDeviceFilev2_t(std::wstring path, const xml::FactoryRegistry_t& further = {});
};

/// Version 3: the root has a part number, and its version 4 device extension says the rest. Without one, every
/// question about the unit has an empty answer. The version of an update file is always 333, the software
/// version 0, and neither patterns nor a new display name are supported.
class VelmorDeviceFilev3_t : public DescriptionReader_t<mstordx4::Tag_t> {
public:
    explicit VelmorDeviceFilev3_t(std::wstring path, const xml::FactoryRegistry_t& further = {});

    glo::Optional_t<std::wstring> GetAppPath() const override;
    void SetDisplayName(const std::wstring&) override {}
    std::wstring GetPartNumber() const override { return GetDevice().partNumber; }
    unsigned short GetSoftwareVersion() const override { return 0; }
    std::set<std::wstring> GetFilePatternsFromUnit() const override { return {}; }
    glo::Optional_t<mstorcm1::CustomMapsExtension_t> GetCustomMapsExtension() const override;

    static constexpr unsigned short UpdateFileVersion = 333;

protected:
    const Content_t* GetContent() const override;
    unsigned short VersionOf(const UpdateFile_t&) const override { return UpdateFileVersion; }

private:
    const MSTOR3::Device_t& GetDevice() const { return GetRoot().Get<MSTOR3::Device_t>(); }
};

} // namespace zdx
