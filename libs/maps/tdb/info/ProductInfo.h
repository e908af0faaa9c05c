/*
 * Declares the plain structures that the two versions of a product information document are bound
 * to. Each structure pairs element names with its fields in Members, a template over the binder,
 * so the same list serves whichever binder is passed in. ProductInfoFile_t tries the mp2 family
 * first and the mp1 family second, then AddToMaps turns the one it got into family and product
 * records. The versions differ mainly in how they name files: mp1 has a field for each kind, mp2 a
 * list whose entries carry an id.
 */
#pragma once

#include "glo/Host.h"
#include "glo/Optional.h"
#include "glo/win/Resource.h"
#include "xml/Element.h"

#include <cstdint>
#include <string>

// The information file of a product folder: "info_v2.xml", or the older "info.xml". Its root describes one map
// family and its products. Paths are relative: those of the family and each product's Directory to the folder
// of the file, the others of a product to its Directory.

namespace mp1 {

inline constexpr std::wstring_view Namespace = GLO_SCHEMA_ROOT L"MapProduct/v1";
inline constexpr win::Resource_t SchemaResource{"XSD", 10520, "tdb/MapProductv1.xsd"};

struct Product_t {
    std::wstring name;
    // Held in 32 bits so that a number above 65535 arrives whole and the conversion can refuse it
    // by name instead of cutting it off.
    std::uint32_t id = 0;
    std::wstring baseMap;
    std::wstring tdb;
    std::wstring directory;
    glo::Optional_t<std::wstring> notice;
    xml::Vector_t<std::wstring> startupLogos;
    xml::Vector_t<std::wstring> aboutLogos;
    glo::Optional_t<std::wstring> mapLogosPath;

    void Members(auto& bind)
    {
        bind.Child("Name", name);
        bind.Child("ID", id);
        bind.Child("BaseMap", baseMap);
        bind.Child("TDB", tdb);
        bind.Child("Directory", directory);
        bind.Child("Notice", notice);
        bind.Child("StartupLogo", startupLogos);
        bind.Child("AboutLogo", aboutLogos);
        bind.Child("MapLogosPath", mapLogosPath);
    }
};

struct Family_t : xml::Root_t<Family_t, Namespace> {
    static constexpr std::wstring_view RootName = L"MapProduct";

    std::wstring name;
    glo::Optional_t<std::uint32_t> installationId;
    glo::Optional_t<std::uint32_t> dataVersion;
    std::wstring dataFormat; ///< "Original" or "NT".
    // Without an id no family is recorded, and the products are keyed under family 0.
    glo::Optional_t<std::uint32_t> id;
    glo::Optional_t<std::wstring> idx;
    // Names a folder, where the other three paths of the family name files.
    glo::Optional_t<std::wstring> mdr;
    glo::Optional_t<std::wstring> trf;
    glo::Optional_t<std::wstring> typ;
    xml::Vector_t<Product_t> subProducts;

    void Members(auto& bind)
    {
        bind.Child("Name", name);
        bind.Child("InstallationID", installationId);
        bind.Child("DataVersion", dataVersion);
        bind.Child("DataFormat", dataFormat);
        bind.Child("ID", id);
        bind.Child("IDX", idx);
        bind.Child("MDR", mdr);
        bind.Child("TRF", trf);
        bind.Child("TYP", typ);
        bind.Child("SubProduct", subProducts);
    }
};

} // namespace mp1

namespace mp2 {

inline constexpr std::wstring_view Namespace = GLO_SCHEMA_ROOT L"MapProduct/v2";
inline constexpr win::Resource_t SchemaResource{"XSD", 10525, "tdb/MapProductv2.xsd"};

/// A path, and the kind of file it names.
struct File_t {
    std::wstring path;
    std::wstring id;
    glo::Optional_t<std::wstring> unitId;

    void Members(auto& bind)
    {
        // An element File with id "TDB", unit_id "7" and the text "a.tdb" gives the path "a.tdb",
        // the id "TDB" and the unit id "7".
        bind.Text(path);
        bind.Attribute("id", id);
        bind.Attribute("unit_id", unitId);
    }
};

struct Files_t {
    // When an id is repeated, the conversion takes the last path for a family, while a product
    // collects all its StartupLogo and AboutLogo entries.
    xml::Vector_t<File_t> files;

    void Members(auto& bind) { bind.Child("File", files); }
};

struct Product_t {
    std::wstring name;
    std::uint32_t id = 0;
    std::wstring baseMap;
    std::wstring directory;
    Files_t files;
    glo::Optional_t<std::wstring> mapLogosPath;
    glo::Optional_t<xml::Extensions_t> extensions;

    void Members(auto& bind)
    {
        bind.Child("Name", name);
        bind.Child("ID", id);
        bind.Child("BaseMap", baseMap);
        bind.Child("Directory", directory);
        bind.Child("Files", files);
        bind.Child("MapLogosPath", mapLogosPath);
        bind.Child("Extensions", extensions);
    }
};

struct Family_t : xml::Root_t<Family_t, Namespace> {
    static constexpr std::wstring_view RootName = L"MapProduct";

    std::wstring name;
    glo::Optional_t<std::uint32_t> installationId;
    glo::Optional_t<std::uint32_t> dataVersion;
    // Only the exact text "NT" marks the products as NT; other texts count as not NT.
    std::wstring dataFormat;
    glo::Optional_t<std::uint32_t> id;
    glo::Optional_t<Files_t> files;
    xml::Vector_t<Product_t> subProducts;
    glo::Optional_t<xml::Extensions_t> extensions;

    void Members(auto& bind)
    {
        bind.Child("Name", name);
        bind.Child("InstallationID", installationId);
        bind.Child("DataVersion", dataVersion);
        bind.Child("DataFormat", dataFormat);
        bind.Child("ID", id);
        bind.Child("Files", files);
        bind.Child("SubProduct", subProducts);
        bind.Child("Extensions", extensions);
    }
};

} // namespace mp2
