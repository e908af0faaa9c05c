#pragma once

#include "fdb/history/Folder.h"
#include "fdb/legacy/impl/TreeReading.h"
#include "glo/AutoPtr.h"
#include "glo/Optional.h"
#include "glo/SmartPtr.h"
#include "glo/win/CodePage.h"

#include <string>
#include <string_view>
#include <type_traits>
#include <utility>

namespace fdb::legacy {

/// The folders of one kind of tree, which the three readers read alike. A reader derives from it and reads the other
/// kinds of child; `Pointer` is the pointer that a folder read is handed out in.
template <class Tree, class Pointer>
class FolderReader_t {
public:
    /// Where the traces of the readers differ.
    struct Texts_t {
        /// "Stream State" or "stream state".
        std::string_view state;
        /// What a folder holds: "activities".
        std::string_view items;
        /// Whether the type of a top folder is traced.
        bool tracesTopType = true;
    };

    virtual ~FolderReader_t() = default;

    Result_t ReadTopFolder(Pointer& folder) const
    {
        if (!r_.IsUsable()) {
            r_.Trace("ReadTopFolder: Problem with Stream State at start");
            return Result_t::Problem;
        }
        folder = {};
        r_.Stream().SetCodePage(win::GetUserAnsiCodePage());
        const std::uint8_t type = r_.ReadType();
        if (texts_.tracesTopType)
            r_.Trace("ReadTopFolder: Type: ", static_cast<int>(type));
        if (!r_.IsUsable()) {
            r_.Trace("ReadTopFolder: Problem with ", texts_.state, " after reading in node type");
            return Result_t::Problem;
        }
        if (type != FolderNode) {
            r_.Trace("ReadTopFolder: Problem with unexpected node type ", static_cast<char>(type));
            return Result_t::Problem;
        }
        return ReadFolder(folder, 0);
    }

protected:
    /// How the traces name a child that failed or was cancelled.
    struct Child_t {
        std::string_view caught = "Folder";
        std::string_view cancelled = "Folder";
    };

    FolderReader_t(const TreeReading_t& reading, Texts_t texts) : r_(reading), texts_(texts) {}

    /// Reads the folder's own record into `local`.
    virtual Result_t ReadRecord(Tree& local) const = 0;

    /// The record of history and course folders.
    template <class Folders = Tree>
    Result_t ReadFolderRecord(Folders& local) const
    {
        try {
            Folder_t folder;
            folder.Read(r_.Input());
            local.SetFolder(std::move(folder));
        } catch (const BadStream_t&) {
            r_.Trace("ReadFolder: Problem with ", texts_.state, " after reading in Folder members");
            return Result_t::Problem;
        } catch (const glo::Terminate_t&) {
            r_.Trace("ReadFolder: Cancel was called during read");
            return Result_t::Cancelled;
        }
        const Folder_t& folder = local.GetFolder();
        r_.Trace("Read Folder: Name: ", folder.GetName());
        if (folder.GetNotes().empty())
            r_.Trace("Read Folder: Notes: are empty");
        else
            r_.Trace("Read Folder: Notes: ", folder.GetNotes());
        r_.Trace("Read Folder: IsMainFolder: ", folder.IsNotRootFolder() ? "false" : "true");
        return Result_t::Complete;
    }

    /// Whether an item lies anywhere below the folder.
    virtual bool HoldsItem(const Tree& folder) const = 0;
    virtual void AddSubfolder(Tree& folder, Tree subfolder) const = 0;
    virtual std::size_t CountSubfolders(const Tree& folder) const = 0;

    /// Reads a child that is no folder. Empty for a type that has no place here; else Complete to go on, or the
    /// result to end the folder with. Throws BadStream_t and glo::Terminate_t, which end the folder.
    virtual glo::Optional_t<Result_t> ReadItem(std::uint8_t type, Tree& folder, int depth, Child_t& child) const = 0;

    /// Reads the children of a folder into it.
    Result_t ReadChildNodes(Tree& folder, int depth) const
    {
        if (!r_.IsUsable()) {
            r_.Trace("ReadChildNodes: Problem with ", texts_.state, " at start");
            return Result_t::Problem;
        }
        const std::uint32_t count = r_.ReadCount();
        r_.Trace("ReadChildNodes: Number of children ", count);
        if (!r_.IsUsable()) {
            r_.Trace("ReadChildNodes: Problem with ", texts_.state, " after reading the number of child nodes");
            return Result_t::Problem;
        }
        for (std::uint32_t i = 0; i < count; ++i) {
            const std::uint8_t type = r_.ReadType();
            r_.Trace("ReadChildNodes: Child number: ", i, "-Type: ", static_cast<int>(type));
            if (!r_.IsUsable()) {
                r_.Trace("ReadChildNodes: Problem with ", texts_.state, " after reading the node type");
                return Result_t::Problem;
            }
            Child_t child;
            try {
                const glo::Optional_t<Result_t> result =
                    type == FolderNode ? ReadSubfolder(folder, depth) : ReadItem(type, folder, depth, child);
                if (!result) {
                    r_.Trace("ReadChildNodes: Unexpected Node Type: ", static_cast<char>(type));
                    return Result_t::Problem;
                }
                if (*result != Result_t::Complete)
                    return *result;
            } catch (const BadStream_t& error) {
                r_.Trace("ReadChildNodes: BadStream Exception caught reading in ", child.caught, " in ", '"',
                         "File: ", error.GetSourcePath(), "-Line Number: ", error.GetLine(), '"',
                         " for child number: ", i);
                return Result_t::Problem;
            } catch (const glo::Terminate_t&) {
                r_.Trace("ReadChildNodes: Cancel was called during ", child.cancelled, " read of child number: ", i);
                return Result_t::Cancelled;
            }
            if (!r_.IsUsable()) {
                r_.Trace("ReadChildNodes: Problem with ", texts_.state, " at end");
                return Result_t::Problem;
            }
            if (r_.IsCancelled()) {
                r_.Trace("ReadChildNodes: Cancel called during read of child number ", i);
                return Result_t::Cancelled;
            }
            r_.ReportPosition();
        }
        return Result_t::Complete;
    }

    /// Deeper folders, or weeks, are taken for damage: the reader recurses once for each, and a damaged file of a few
    /// kilobytes could nest deep enough to exhaust the stack, while no user nests folders more than a few deep.
    static constexpr int MaxDepth = 64;

    const TreeReading_t& r_;

private:
    static Pointer Hand(Tree&& tree)
    {
        if constexpr (std::is_same_v<Pointer, glo::AutoPtr_t<Tree>>)
            return glo::MakeAuto<Tree>(std::move(tree));
        else
            return glo::MakeSmart<Tree>(std::move(tree));
    }

    /// A folder is handed out when it is whole, or when it failed but holds an item.
    Result_t ReadFolder(Pointer& out, int depth) const
    {
        out = {};
        if (depth > MaxDepth)
            return Result_t::Problem;
        Tree local;
        if (const Result_t record = ReadRecord(local); record != Result_t::Complete)
            return record;

        switch (ReadChildNodes(local, depth)) {
        case Result_t::Complete:
            out = Hand(std::move(local));
            return Result_t::Complete;
        case Result_t::Cancelled:
            r_.Trace("ReadFolder: ReadChildNodes call returned Canceled");
            return Result_t::Cancelled;
        case Result_t::Problem:
            break;
        }
        r_.Trace("ReadFolder: Problem with call to read child nodes");
        if (HoldsItem(local)) {
            r_.Trace("\nReadFolder: Already added some ", texts_.items,
                     ", so will add completed part of folder to output");
            out = Hand(std::move(local));
        }
        return Result_t::Problem;
    }

    Result_t ReadSubfolder(Tree& folder, int depth) const
    {
        r_.Trace("ReadChildNodes: Found a subfolder");
        Pointer subfolder;
        switch (ReadFolder(subfolder, depth + 1)) {
        case Result_t::Problem:
            r_.Trace("ReadChildNodes: Problem in function reading the subfolder");
            if (subfolder && HoldsItem(*subfolder)) {
                r_.Trace("\nReadChildNodes: Already added some ", texts_.items,
                         ", so will add completed part of folder to output");
                AddSubfolder(folder, std::move(*subfolder));
            }
            return Result_t::Problem;
        case Result_t::Cancelled:
            r_.Trace("ReadChildNodes: Canceled during ReadFolder under a Folder");
            return Result_t::Cancelled;
        case Result_t::Complete:
            break;
        }
        if (!r_.IsUsable()) {
            r_.Trace("ReadChildNodes: Problem with ", texts_.state, " after reading the subfolder");
            return Result_t::Problem;
        }
        AddSubfolder(folder, std::move(*subfolder));
        r_.Trace("ReadChildNodes: Read in a subfolder: Total Subfolders size: ", CountSubfolders(folder));
        return Result_t::Complete;
    }

    Texts_t texts_;
};

} // namespace fdb::legacy
