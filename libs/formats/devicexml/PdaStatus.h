#pragma once

// The status file that a program of the maker leaves for the handheld it reaches.

#include "devicexml/Shapes.h"
#include "glo/Host.h"
#include "glo/win/Resource.h"
#include "xml/Element.h"
#include "xml/FactoryRegistry.h"

#include <cstdint>
#include <string>
#include <string_view>

namespace ps1 {

inline constexpr std::wstring_view Namespace = GLO_SCHEMA_ROOT L"PdaStatus/v1";
inline constexpr win::Resource_t SchemaResource{"XSD", 8105, "devicexml/PdaStatusv1.xsd"};

struct Tag_t;
using Protocol_t = devicexml::Protocol_t<Tag_t>;

/// An application protocol; each data type is a `Data` element with its number in `Id`.
struct AppProtocol_t {
    xml::Vector_t<Protocol_t> data;
    std::uint16_t id = 0;

    void Members(auto& bind)
    {
        bind.Child("Data", data);
        bind.Attribute("Id", id);
    }
};

struct ProtocolCapabilities_t {
    glo::Optional_t<Protocol_t> link;
    xml::Vector_t<AppProtocol_t> applications;
    glo::Optional_t<Protocol_t> transport;

    void Members(auto& bind)
    {
        bind.Child("Link", link);
        bind.Child("Application", applications);
        bind.Child("Transport", transport);
    }
};

struct ProductData_t {
    std::uint16_t productId = 0;
    std::uint16_t softwareVersion = 0;
    std::wstring productDescription;

    void Members(auto& bind)
    {
        bind.Child("ProductId", productId);
        bind.Child("SoftwareVersion", softwareVersion);
        bind.Child("ProductDescription", productDescription);
    }
};

/// A terrain database: the first nine characters of its part number, and its region.
struct TawsParams_t {
    std::wstring tawsPartNumber;
    std::uint8_t databaseRegion = 0;

    void Members(auto& bind)
    {
        bind.Child("TawsPartNumber", tawsPartNumber);
        bind.Child("DatabaseRegion", databaseRegion);
    }
};

struct PdaStatus_t : xml::Root_t<PdaStatus_t, Namespace> {
    static constexpr std::wstring_view RootName = L"PdaStatus";

    ProtocolCapabilities_t protocolCapabilities;
    ProductData_t productData;
    std::uint32_t unitId = 0;
    /// Elements of other namespaces that handheld software writes after the unit id; kept as they were read.
    std::vector<xml::WildcardPtr_t> further;
    xml::Vector_t<TawsParams_t> tawsParams;
    /// The same after the terrain databases. Reading takes every foreign element into `further` first; the
    /// factory of this class then moves here those that stood after a TawsParams (see MakeRootFactories).
    std::vector<xml::WildcardPtr_t> furtherAfterTawsParams;
    glo::Optional_t<std::wstring> displayName;

    void Members(auto& bind)
    {
        bind.Child("ProtocolCapabilities", protocolCapabilities);
        bind.Child("ProductData", productData);
        bind.Child("UnitId", unitId);
        bind.Foreign(further);
        bind.Child("TawsParams", tawsParams);
        bind.Foreign(furtherAfterTawsParams);
        bind.Child("DisplayName", displayName);
    }
};

xml::FactoryRegistry_t MakeRootFactories(const win::Resource_t& schema = SchemaResource);

/// One status file, read on demand.
class PdaStatusFile_t {
public:
    /// Reads nothing yet.
    explicit PdaStatusFile_t(std::wstring path) : path_(std::move(path)) {}

    /// Parses and validates the file, keeping the content of the elements that handheld software adds. Raises
    /// xml::Exception_t for a file that is missing, broken or invalid.
    void Read();
    /// The root, or null when it is of another class. Asserts that `Read` succeeded.
    const PdaStatus_t* GetStatus() const;

private:
    std::wstring path_;
    xml::WildcardPtr_t root_;
};

} // namespace ps1
