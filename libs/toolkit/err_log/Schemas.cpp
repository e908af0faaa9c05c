/*
 * Supplies the XML schemas and typed roots of the log, its attached files and the dispatch answer.
 * Each function makes a registry from one schema resource and merges it into the caller's, so that
 * several can serve one parse, as the log needs for a report that holds attached files.
 */
#include "err_log/Schemas.h"

#include "err_log/ApplicationErrors.h"
#include "err_log/BinaryFile.h"
#include "err_log/DispatchResponse.h"
#include "xml/Binding.h"

// These definitions emit the members of the four roots in this unit, where the binding code is
// included.
template class xml::Root_t<ae1::ErrorReport_t, ae1::Namespace>;
template class xml::Root_t<ae1::ErrorResponse_t, ae1::Namespace>;
template class xml::Root_t<bf1::BinaryFile_t, bf1::Namespace>;
template class xml::Root_t<re1::ErrorResponseElement, xml::NoNamespace>;

namespace err {
namespace {

constexpr win::Resource_t ApplicationErrorsSchema{"XSD", 5603, "err_log/ApplicationErrorsv1.xsd"};
constexpr win::Resource_t DispatchResponseSchema{"XSD", 5613, "err_log/DispatchResponse.xsd"};
constexpr win::Resource_t BinaryFileSchema{"XSD", 5616, "err_log/BinaryFilev1.xsd"};

} // namespace

void AddApplicationErrorsSchema(xml::FactoryRegistry_t& registry)
{
    registry.Merge(xml::MakeRegistry<ae1::ErrorReport_t, ae1::ErrorResponse_t>(ApplicationErrorsSchema));
}

void AddBinaryFileSchema(xml::FactoryRegistry_t& registry)
{
    registry.Merge(xml::MakeRegistry<bf1::BinaryFile_t>(BinaryFileSchema));
}

void AddDispatchResponseSchema(xml::FactoryRegistry_t& registry)
{
    registry.Merge(xml::MakeRegistry<re1::ErrorResponseElement>(DispatchResponseSchema));
}

} // namespace err
