/*
 * Compares directory entries from the top down: an entry compares its two optional parts, each by
 * its own rule, strict for meta data and lenient for identifiers.
 */
#include "fit1/Directory.h"

#include "xml/Binding.h"

template class xml::Root_t<fit1::FITDeviceDirectory_t, fit1::Namespace>;

namespace fit1 {

namespace {

bool AreBothAbsentOrEqual(const auto& a, const auto& b, auto equal)
{
    // The comparison is called only when both have a value, so neither dereference meets an empty
    // optional.
    return a && b ? equal(*a, *b) : !a && !b;
}

} // namespace

bool GlobalUniqueIdentifiersEqual(const FITDeviceGlobalUniqueIdentifier_t& a,
                                  const FITDeviceGlobalUniqueIdentifier_t& b)
{
    // Not transitive: products 5 and 6 each match an absent product, but not each other.
    return a.fileType == b.fileType && a.manufacturer.Matches(b.manufacturer) && a.product.Matches(b.product) &&
           a.serialNumber.Matches(b.serialNumber) && a.id.Matches(b.id) && a.fileNumber.Matches(b.fileNumber);
}

bool MetaDataEqual(const FITDeviceMetaData_t& a, const FITDeviceMetaData_t& b)
{
    return a.fileDataType == b.fileDataType && a.wafsIdentifier == b.wafsIdentifier;
}

bool EntriesEqual(const FITDeviceDirectoryEntry_t& a, const FITDeviceDirectoryEntry_t& b)
{
    return AreBothAbsentOrEqual(a.deviceMetaData, b.deviceMetaData, MetaDataEqual) &&
           AreBothAbsentOrEqual(a.globalUniqueIdentifier, b.globalUniqueIdentifier, GlobalUniqueIdentifiersEqual);
}

} // namespace fit1
