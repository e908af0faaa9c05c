#pragma once

#include "fdb/history/HistoryNode.h"

#include <string>
#include <utility>

namespace fdb {

/// A folder of the history or of the courses: one of the fixed roots, or one that the user made.
class Folder_t final : public HistoryNode_t {
public:
    Folder_t() = default;
    Folder_t(bool isRoot, std::wstring name) : isRoot_(isRoot), name_(std::move(name)) {}

    glo::AutoPtr_t<HistoryNode_t> Clone() const override;
    NodeType_t GetType() const override { return NodeType_t::Folder; }
    std::wstring GetTypeName() const override;
    bool IsNotRootFolder() const override { return !isRoot_; }

    std::wstring GetName() const override { return name_; }
    void SetName(const std::wstring& name) override { name_ = name; }

    /// These two compare names as the user's language does, ignoring case.
    bool IsBefore(const HistoryNode_t& other) const override;
    bool HasSameName(const HistoryNode_t& other) const;

    void Read(doc::VersionedIstream_t& document) override;
    void Write(doc::VersionedOstream_t& document) const override;

private:
    bool isRoot_ = false;
    std::wstring name_;
};

} // namespace fdb
