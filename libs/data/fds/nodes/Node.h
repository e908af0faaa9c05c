#pragma once

#include "fdi/tables/Row.h"
#include "glo/RefCounter.h"
#include "glo/SmartPtr.h"

#include <set>
#include <string>

namespace fds {

using Id_t = fdi::Id_t;

/// In the order of depth in the trees, by which nodes are sorted.
enum class NodeType_t {
    Folder,
    Week,
    Activity,
    MultisportSession,
    MultisportActivity, ///< A leg of a session.
    MultisportTransition,
    Lap,
    Course,
    CoursePoint,
    Workout
};

/// The light handle by which trees, lists and calendars refer to a stored item. It holds what is needed to label and
/// order the item; its data is read through Database_t. Each type has a class in fds/nodes/Nodes.h.
class Node_t : public glo::RefCounter_t {
public:
    virtual std::wstring GetName() const = 0;
    virtual NodeType_t GetType() const = 0;

    /// The item's row. A week has none, and gives that of its folder.
    Id_t GetId() const { return id_; }
    bool HasChildren() const { return hasChildren_; }
    /// "Folder", "Course Point" and so on.
    std::wstring GetTypeText() const;

    bool IsFolder() const { return GetType() == NodeType_t::Folder; }
    bool IsFolderOrWeek() const;
    /// To another folder.
    bool IsMovable() const;
    bool IsComparable() const;
    /// All but "My Activities", "My Courses" and "My Workouts".
    bool IsDeletable() const;
    bool IsRenamable() const;
    /// Whether the user can give the item another sport.
    bool HasSport() const;

    /// The node as the class of its type, which must be `Node`.
    template <class Node>
    const Node& As() const
    {
        return dynamic_cast<const Node&>(*this);
    }

    /// By type, then by id, and weeks of one folder by date. Nodes of the same item are equivalent.
    bool operator<(const Node_t& other) const;

protected:
    Node_t(Id_t id, bool hasChildren) : id_(id), hasChildren_(hasChildren) {}

private:
    Id_t id_;
    bool hasChildren_;
};

using NodePtr_t = glo::SmartPtr_t<Node_t>;

/// The order of the nodes, with empty pointers first.
struct NodeLess_t {
    bool operator()(const NodePtr_t& a, const NodePtr_t& b) const { return a && b ? *a < *b : b && !a; }
};

using NodeSet_t = std::set<NodePtr_t, NodeLess_t>;

} // namespace fds
