/*
 * Drives Database_t through its public calls and checks what can be seen from outside: stored keys
 * and names, listener events, journal actions, the change mask and the spatial index. Tests in the
 * fixture start from a fresh store. An UndoJournal_t attaches itself to the store it is built
 * with, and Listener_t is registered by pointer with the store's broadcaster. Tests that roll back
 * first call EndTransaction, which marks the state that Rollback returns to. Contents turns a
 * store into lines of text, so that the state before a batch of changes can be compared with the
 * state after its undo.
 */
#include "journal/Journal.h"
#include "zgb/Actions.h"
#include "zgb/Database.h"
#include "zgb/Errors.h"
#include "zgb/UniqueNames.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

namespace zgb {
namespace {

// The type is part of the key, so a waypoint inserted with another type is named with that type
// again when a route refers to it.
WaypointId_t Wpt(const std::wstring& name, WaypointType_t::Type_t type = WaypointType_t::User)
{
    return WaypointId_t{KeyName_t{name}, type};
}

Waypoint_t At(double latitude, double longitude)
{
    Waypoint_t waypoint;
    waypoint.position = geo::Position_t::FromDegrees(latitude, longitude);
    return waypoint;
}

// Keeps the order and the repeats of the keys, so {A, B, A} gives three segments. Nothing here
// checks that the waypoints exist; that check comes with InsertRoute.
Route_t Through(const std::vector<WaypointId_t>& keys)
{
    Route_t route;
    for (const WaypointId_t& key : keys)
        route.AppendWaypoint(RouteWaypoint_t{key, Path_t{}}, Path_t{});
    return route;
}

/// Writes down what the store tells.
class Listener_t : public DatabaseListener_t {
public:
    // Overrides just the events that the tests compare. A track insertion therefore shows up
    // through its "started" and its bit in the mask, with no line of its own.
    void TransactionStarted() override { events.push_back("started"); }
    void TransactionComplete(std::uint32_t mask) override { events.push_back("complete " + std::to_string(mask)); }
    void WaypointInserted(const WaypointId_t& key, const Waypoint_t&) override { Add("inserted", key); }
    void WaypointErased(const WaypointId_t& key) override { Add("erased", key); }
    void RouteInserted(const RouteId_t& key, const Route_t&) override { Add("route", key); }
    void MapErased(const Map_t& map) override { Add("map erased", map); }

    // Takes the common base Key_t, which lets waypoint, route and map keys share it. It writes the
    // text as spelled and not the folded form, so a change of case is visible in the events.
    void Add(const char* what, const Key_t& key)
    {
        events.push_back(what + std::string{" "} + glo::ToUtf8(key.GetName().GetText()));
    }

    std::vector<std::string> events;
};

class StoreTest : public ::testing::Test {
protected:
    // The first argument is the prefix for default waypoint names, the second the greatest length
    // of a generated waypoint name. Tests that need another length build their own store.
    Database_t store{KeyName_t{L"WPT"}, 10};
};

TEST_F(StoreTest, RollbackEmptiesTheOpenTransactionAndKeepsTheCompletedOne)
{
    journal::UndoJournal_t journal{store};
    store.InsertWaypoint(Wpt(L"Kept"), At(1, 1));
    // Closes the transaction with "Kept" in it. Without this call the rollback below would take
    // that waypoint out as well.
    store.EndTransaction();

    store.InsertWaypoint(Wpt(L"A"), At(10, 20));
    store.InsertWaypoint(Wpt(L"B", 3), At(11, 21));
    RouteId_t key{KeyName_t{L"Trip"}};
    Route_t route = Through({Wpt(L"A"), Wpt(L"B", 3)});
    store.InsertRoute(key, route);
    journal.Rollback();

    ASSERT_EQ(store.GetWaypoints().size(), 1u);
    EXPECT_EQ(store.GetWaypoints().begin()->first.GetName().GetText(), L"Kept");
    EXPECT_TRUE(store.GetRoutes().empty());
    // The reverse lookup from waypoint to routes is undone too, not just the route itself.
    EXPECT_TRUE(store.FindRoutesUsingWaypoint(Wpt(L"A")).empty());
    // Rolling back leaves the journal attached, so later changes are still recorded.
    EXPECT_EQ(store.GetJournal(), &journal);
}

TEST(BroadcasterTest, EachEventHasAMemberThatRaisesIt)
{
    Listener_t listener;
    Broadcaster_t broadcaster;
    // The broadcaster gets a bare pointer, so the listener has to outlive its use. Declared first,
    // it is destroyed after the broadcaster.
    broadcaster.AddListener(&listener);
    broadcaster.NotifyTransactionStarted();
    broadcaster.NotifyWaypointInserted(Wpt(L"A"), Waypoint_t{});
    broadcaster.NotifyWaypointErased(Wpt(L"B"));
    broadcaster.NotifyRouteInserted(RouteId_t{KeyName_t{L"R"}}, Route_t{});
    broadcaster.NotifyTransactionComplete(5);
    // The extra parentheses around the vector are needed: the preprocessor would otherwise split
    // the macro's arguments at the commas inside the braces.
    EXPECT_EQ(listener.events,
              (std::vector<std::string>{"started", "inserted A", "erased B", "route R", "complete 5"}));
}

TEST_F(StoreTest, OneTransactionBracketsSeveralChanges)
{
    Listener_t listener;
    store.GetBroadcaster().AddListener(&listener);
    journal::UndoJournal_t journal{store};
    store.InsertWaypoint(Wpt(L"A"), At(1, 1));
    store.InsertTrack(TrackId_t{KeyName_t{L"T"}}, Track_t{});
    store.EndTransaction();
    // Listeners hear "started" before each change, hence twice here, while "complete" comes once
    // with the bits of both kinds of change combined.
    EXPECT_EQ(listener.events, (std::vector<std::string>{"started", "inserted A", "started", "complete 5"}));
    // The journal, unlike the listeners, has one start marker for the whole transaction: start at
    // 0, the two insertions at 1 and 2, completion at 3.
    ASSERT_EQ(journal.GetSize(), 4u);
    EXPECT_TRUE(journal.GetAction(0).IsTransactionStart());
    EXPECT_TRUE(journal.GetAction(3).IsTransactionComplete());
    EXPECT_EQ(store.GetChangeMask(), 0u);

    // Ending a transaction without changes still tells the listeners, with an empty mask, but adds
    // nothing to the journal.
    store.EndTransaction();
    EXPECT_EQ(listener.events.back(), "complete 0");
    EXPECT_EQ(journal.GetSize(), 4u) << "nothing changed, no marker";
}

TEST_F(StoreTest, FailedChecksChangeNothing)
{
    journal::UndoJournal_t journal{store};
    store.InsertWaypoint(Wpt(L"A"), At(1, 1));
    store.EndTransaction();
    // The count is taken after the transaction is closed, so an action left behind by one of the
    // failing calls below would show as a difference.
    const std::size_t actions = journal.GetSize();
    try {
        // "a" clashes with "A" because keys are compared without regard to case. The message
        // quotes the spelling that was passed, not the stored one.
        store.InsertWaypoint(Wpt(L"a"), At(2, 2));
        // Reached if nothing was thrown. The try block stands in place of EXPECT_THROW because the
        // message has to be read as well.
        FAIL();
    } catch (const KeyExists_t& error) {
        EXPECT_EQ(error.GetMessage(), L"Waypoint: a already exists.");
    }
    RouteId_t empty{KeyName_t{L"Nowhere"}};
    Route_t nothing;
    EXPECT_THROW(store.InsertRoute(empty, nothing), InvalidRoute_t);
    RouteId_t missing{KeyName_t{L"Lost"}};
    // The first waypoint exists and the second does not, so the check fails partway along the
    // route, after A has been accepted.
    Route_t lost = Through({Wpt(L"A"), Wpt(L"Gone")});
    try {
        store.InsertRoute(missing, lost);
        FAIL();
    } catch (const KeyNotFound_t& error) {
        EXPECT_EQ(error.GetMessage(), L"Waypoint: Gone does not exist.");
    }
    EXPECT_EQ(store.GetChangeMask(), 0u);
    EXPECT_EQ(journal.GetSize(), actions);
}

TEST_F(StoreTest, AutomaticRouteNamesFollowTheirWaypoints)
{
    store.InsertWaypoint(Wpt(L"A"), At(1, 1));
    store.InsertWaypoint(Wpt(L"B"), At(2, 2));
    // A key without a name asks for an automatic one. InsertRoute writes the name it makes back
    // into this variable, which is why the key is not a temporary.
    RouteId_t key;
    Route_t route = Through({Wpt(L"A"), Wpt(L"B")});
    store.InsertRoute(key, route);
    EXPECT_EQ(key.GetName().GetText(), L"A to B");

    // Renaming a waypoint also renames the automatic routes built on its name. The route is stored
    // under a new key, so the test reads it afresh from the store.
    store.ChangeWaypointKey(Wpt(L"B"), Wpt(L"C"));
    ASSERT_EQ(store.GetRoutes().size(), 1u);
    EXPECT_EQ(store.GetRoutes().begin()->first.GetName().GetText(), L"A to C");

    // Old and new key compare equal here, yet the spelling has to change both in the waypoint and
    // in the route's name.
    store.ChangeWaypointKey(Wpt(L"A"), Wpt(L"a"));
    EXPECT_EQ(store.GetRoutes().begin()->first.GetName().GetText(), L"a to C");
    EXPECT_EQ(store.EraseWaypoint(Wpt(L"a")), 0u) << "the route still uses it";
    // Looking up by the old spelling still finds the route, since the case of the name does not
    // count.
    EXPECT_EQ(store.FindRoutesUsingWaypoint(Wpt(L"A")).size(), 1u);
}

TEST_F(StoreTest, ANumberedAutomaticRouteKeepsItsNumberWhenNamedAgain)
{
    store.InsertWaypoint(Wpt(L"A"), At(1, 1));
    store.InsertWaypoint(Wpt(L"B"), At(2, 2));
    RouteId_t first;
    RouteId_t second;
    Route_t route = Through({Wpt(L"A"), Wpt(L"B")});
    store.InsertRoute(first, route);
    Route_t again = Through({Wpt(L"A"), Wpt(L"B")});
    // Two routes may run through the same waypoints; the clash is in the name, and the second one
    // gets the first free number.
    store.InsertRoute(second, again);
    ASSERT_EQ(second.GetName().GetText(), L"A to B 1");
    // Its own name does not count as taken: naming it anew must not move it on to "A to B 2".
    EXPECT_EQ(store.MakeDefaultRouteId(again, &second).GetName().GetText(), L"A to B 1");
    // Without a key to leave out, both "A to B" and "A to B 1" count as taken, so the next number
    // is 2.
    EXPECT_EQ(store.MakeDefaultRouteId(again, nullptr).GetName().GetText(), L"A to B 2");
}

TEST_F(StoreTest, UndoOfAChangeOfKeyGivesTheRouteItsNameBack)
{
    journal::UndoJournal_t journal{store};
    store.InsertWaypoint(Wpt(L"A"), At(1, 1));
    store.InsertWaypoint(Wpt(L"B"), At(2, 2));
    RouteId_t key;
    Route_t route = Through({Wpt(L"A"), Wpt(L"B")});
    store.InsertRoute(key, route);
    // Sets the boundary between the insertions and the rename, so that the rollback undoes the
    // rename alone.
    store.EndTransaction();
    store.ChangeWaypointKey(Wpt(L"B"), Wpt(L"Zed"));
    EXPECT_EQ(store.GetRoutes().begin()->first.GetName().GetText(), L"A to Zed");
    journal.Rollback();
    EXPECT_EQ(store.GetRoutes().begin()->first.GetName().GetText(), L"A to B");
    EXPECT_TRUE(store.GetWaypoints().contains(Wpt(L"B")));
    // The route must refer to B again and no longer to Zed. A rollback that restored the names but
    // not the references would fail here.
    EXPECT_EQ(store.FindRoutesUsingWaypoint(Wpt(L"B")).size(), 1u);
    EXPECT_TRUE(store.FindRoutesUsingWaypoint(Wpt(L"Zed")).empty());
}

TEST_F(StoreTest, ErasingARouteTakesItsDeviceWaypointsAndTheRouteList)
{
    store.InsertWaypoint(Wpt(L"User"), At(1, 1));
    store.InsertWaypoint(Wpt(L"Photo", WaypointType_t::Photo), At(2, 2));
    store.InsertWaypoint(Wpt(L"Device", 5), At(3, 3));
    RouteId_t key{KeyName_t{L"Trip"}};
    Route_t route = Through({Wpt(L"User"), Wpt(L"Photo", WaypointType_t::Photo), Wpt(L"Device", 5)});
    store.InsertRoute(key, route);
    store.InsertRouteListEntry({key, true});
    // The entry is a duplicate by its route alone; a different flag does not make it another
    // entry.
    EXPECT_THROW(store.InsertRouteListEntry({key, false}), KeyExists_t);

    EXPECT_EQ(store.EraseRoute(key), 1u);
    EXPECT_TRUE(store.GetRouteList().empty());
    // The user and photo waypoints stay although no route uses them any more. The one of type 5
    // goes with the last route that used it.
    EXPECT_EQ(store.GetWaypoints().size(), 2u);
    EXPECT_FALSE(store.GetWaypoints().contains(Wpt(L"Device")));
}

TEST_F(StoreTest, UpdateMovesTheWaypointInTheIndexOnlyWhenItMoved)
{
    Waypoint_t waypoint = At(10, 10);
    store.InsertWaypoint(Wpt(L"A"), waypoint);
    waypoint.comment = L"same place";
    // The position is unchanged, so the index entry has to survive an update that touches the
    // comment alone. The next update moves the waypoint and must replace that entry.
    store.UpdateWaypoint(Wpt(L"A"), waypoint);
    waypoint.position = geo::Position_t::FromDegrees(-10, -10);
    store.UpdateWaypoint(Wpt(L"A"), waypoint);
    // GetWaypoints hands out a const container, so the cast is what gives the test access to the
    // index. It is used for searching only.
    auto& index = const_cast<Database_t::Waypoints_t&>(store.GetWaypoints()).GetIndex();
    const std::int32_t degree = static_cast<std::int32_t>(geo::SemicirclesPerDegree);
    // A box is given by its north-east corner, then its south-west one, latitude first. This one
    // spans 9 to 11 degrees both ways around the old position at 10, 10.
    EXPECT_TRUE(index.Find(geo::Box_t{{11 * degree, 11 * degree}, {9 * degree, 9 * degree}}).empty());
    EXPECT_EQ(index.Find(geo::Box_t{{-9 * degree, -9 * degree}, {-11 * degree, -11 * degree}}).size(), 1u);
    EXPECT_THROW(store.UpdateWaypoint(Wpt(L"B"), waypoint), KeyNotFound_t);
}

TEST_F(StoreTest, AProximityCircleAcrossTheMeridianIsIndexedTwice)
{
    // At 0.01 degree short of the 180th meridian, the circle reaches past it. Its east edge wraps
    // to a negative longitude while its west edge stays positive, so east is less than west.
    Waypoint_t waypoint = At(0, 179.99);
    waypoint.proximity = 10000.0;
    const mat::IndexBox_t box = GetIndexBox(waypoint);
    EXPECT_LT(box.east, box.west);
    store.InsertWaypoint(Wpt(L"Date line"), waypoint);
    auto& index = const_cast<Database_t::Waypoints_t&>(store.GetWaypoints()).GetIndex();
    const std::int32_t degree = static_cast<std::int32_t>(geo::SemicirclesPerDegree);
    // The search box itself crosses the meridian, from 179 east to 179 west, and so meets both
    // parts of the circle. One waypoint gives two hits.
    EXPECT_EQ(index.Find(geo::Box_t{{degree, -179 * degree}, {-degree, 179 * degree}}).size(), 2u);
    store.EraseWaypoint(Wpt(L"Date line"));
    // Erasing has to remove both entries; a single one left over would be found here.
    EXPECT_TRUE(index.Find(geo::Box_t{{degree, -179 * degree}, {-degree, 179 * degree}}).empty());
}

TEST_F(StoreTest, UniqueNamesAreCutAndNumbered)
{
    Database_t wide{KeyName_t{L""}, 14};
    WaypointId_t key = Wpt(L"Twelve chars");
    // A name has to suit both stores, so the shorter limit of 10 applies and not the 14 of the
    // other: "Twelve chars" becomes "Twelve cha".
    MakeUniqueWaypointId(key, {&store, &wide});
    EXPECT_EQ(key.GetName().GetText(), L"Twelve cha");
    store.InsertWaypoint(key, At(0, 0));
    WaypointId_t second = Wpt(L"Twelve chars");
    MakeUniqueWaypointId(second, {&store, &wide});
    // The number takes room from the name: nine characters are kept and one digit is added, which
    // makes 10 again.
    EXPECT_EQ(second.GetName().GetText(), L"Twelve ch1");

    // The second key above was not inserted, so this loop starts with "Twelve ch1" and ends with
    // "Twelve ch9". The next number has two digits and leaves room for eight characters.
    for (int i = 1; i <= 9; ++i) {
        WaypointId_t next = Wpt(L"Twelve chars");
        store.MakeUniqueWaypointId(next);
        store.InsertWaypoint(next, At(0, 0));
    }
    WaypointId_t tenth = Wpt(L"Twelve chars");
    store.MakeUniqueWaypointId(tenth);
    EXPECT_EQ(tenth.GetName().GetText(), L"Twelve c10");

    store.InsertTrack(TrackId_t{KeyName_t{L"Run"}}, Track_t{});
    EXPECT_EQ(store.MakeTrackId(L"Run").GetName().GetText(), L"Run 001");
    RouteId_t route{KeyName_t{L"Trip"}};
    wide.InsertWaypoint(Wpt(L"X"), At(0, 0));
    Route_t trip = Through({Wpt(L"X")});
    wide.InsertRoute(route, trip);
    RouteId_t taken{KeyName_t{L"trip"}};
    // "Trip" is stored in the second database alone, yet it counts as taken, in any case of
    // letters. The result keeps the spelling asked for and sets a blank before the number.
    MakeUniqueRouteId(taken, {&store, &wide});
    EXPECT_EQ(taken.GetName().GetText(), L"trip 1");
}

TEST_F(StoreTest, NumberedNamesAreTrimmedAsAnyNewName)
{
    // The kept part ends in a blank, which stays before the number.
    Database_t short8{KeyName_t{L""}, 8};
    short8.InsertWaypoint(Wpt(L"Twelve c"), At(0, 0));
    WaypointId_t key = Wpt(L"Twelve chars");
    // Cut to 8 the name is "Twelve c", which is taken. Seven characters remain beside the digit,
    // "Twelve " with its blank, and the 1 follows.
    short8.MakeUniqueWaypointId(key);
    EXPECT_EQ(key.GetName().GetText(), L"Twelve 1");
    // The folded form is checked with the text because the two must change together: a stale one
    // would make the key compare as a different name.
    EXPECT_EQ(key.GetName().GetFolded(), L"TWELVE 1");

    // A name given with a leading blank loses it once numbered.
    short8.InsertWaypoint(Wpt(L"Hill"), At(0, 0));
    WaypointId_t blank = Wpt(L"Hill");
    blank.GetName() = L" Hill";
    short8.MakeUniqueWaypointId(blank);
    EXPECT_EQ(blank.GetName().GetText(), L"Hill1");
    EXPECT_EQ(blank.GetName().GetFolded(), L"HILL1");
}

TEST_F(StoreTest, ANameWithBlanksAtItsEndsIsNumberedAsInAFreshStoreAfterTheSameNameWithout)
{
    // "Hill" has been numbered up to "Hil3"; " Hill" and "Hill " are cut and numbered from their own texts.
    const auto filled = [](std::uint32_t length, std::initializer_list<const wchar_t*> names) {
        auto store = std::make_unique<Database_t>(KeyName_t{L""}, length);
        for (const wchar_t* name : names)
            store->InsertWaypoint(Wpt(name), At(0, 0));
        return store;
    };
    struct Case_t {
        std::uint32_t length;
        const wchar_t* text;
        const wchar_t* unique;
    };
    for (const Case_t& c : {Case_t{4, L" Hill", L"Hil"}, Case_t{32, L"Hill ", L"Hill 1"}}) {
        SCOPED_TRACE(c.length);
        for (const bool numberedBefore : {false, true}) {
            const auto store = filled(c.length, {L"Hill", L"Hil1", L"Hil2", L"Hill1", L"Hill2"});
            // Runs each case with and without an earlier numbering of "Hill". The result must be
            // the same, so nothing remembered for "Hill" may be applied to its variants with
            // blanks.
            if (numberedBefore) {
                WaypointId_t plain = Wpt(L"Hill");
                store->MakeUniqueWaypointId(plain);
                // With length 4 the base is "Hil" and numbers 1 and 2 are taken; with length 32
                // the base is "Hill" and again 1 and 2 are taken. Both arrive at 3.
                EXPECT_EQ(plain.GetName().GetText(), c.length == 4 ? std::wstring{L"Hil3"} : std::wstring{L"Hill3"});
            }
            WaypointId_t key = Wpt(L"Hill");
            key.GetName() = c.text;
            store->MakeUniqueWaypointId(key);
            // Cut to 4, " Hill" becomes " Hil" and, once trimmed, "Hil", which is free and needs
            // no number. "Hill " keeps its blank, and "Hill 1" is free although "Hill1" is not.
            EXPECT_EQ(key.GetName().GetText(), c.unique) << numberedBefore;
        }
    }
}

TEST_F(StoreTest, ANameThatFitsIsCutOnceItsNumberNoLongerDoes)
{
    Database_t short6{KeyName_t{L""}, 6};
    std::vector<std::wstring> names;
    // Each name is inserted before the next is asked for, so entry i carries the number i and
    // entry 0 has none.
    for (int i = 0; i <= 100; ++i) {
        WaypointId_t key = Wpt(L"Hill");
        short6.MakeUniqueWaypointId(key);
        short6.InsertWaypoint(key, At(0, 0));
        names.push_back(key.GetName().GetText() + L"/" + key.GetName().GetFolded());
    }
    EXPECT_EQ(names[0], L"Hill/HILL");
    EXPECT_EQ(names[99], L"Hill99/HILL99");
    // "Hill99" fills the six characters. With 100 the number needs three of them, so the base
    // shrinks to "Hil".
    EXPECT_EQ(names[100], L"Hil100/HIL100");

    // A name that ends in a blank keeps it before the number, though its base has lost it.
    Database_t other{KeyName_t{L""}, 32};
    other.InsertWaypoint(Wpt(L"Hill"), At(0, 0));
    WaypointId_t blank = Wpt(L"Hill");
    blank.GetName() = L"Hill ";
    other.MakeUniqueWaypointId(blank);
    EXPECT_EQ(blank.GetName().GetText(), L"Hill 1");
    EXPECT_EQ(blank.GetName().GetFolded(), L"HILL 1");
}

TEST_F(StoreTest, DefaultWaypointNamesKeepThePrefixShort)
{
    Database_t store8{KeyName_t{L"Waypoint10"}, 8};
    WaypointId_t key;
    store8.MakeDefaultWaypointName(key);
    // Three digits are reserved out of the eight characters, which leaves five for the prefix.
    EXPECT_EQ(key.GetName().GetText(), L"Waypo001");
    store8.InsertWaypoint(Wpt(L"Waypo003"), At(0, 0));
    // The numbering moves on even though 001 was not inserted: this call gives 002, and the next
    // one skips the taken 003 and gives 004.
    store8.MakeDefaultWaypointName(key);
    store8.MakeDefaultWaypointName(key);
    EXPECT_EQ(key.GetName().GetText(), L"Waypo004");
    // Clearing the waypoints also starts the numbering again at 1.
    store8.ClearWaypoints();
    store8.MakeDefaultWaypointName(key);
    EXPECT_EQ(key.GetName().GetText(), L"Waypo001");
}

TEST_F(StoreTest, AutomaticVolNameJoinsTheMapNames)
{
    journal::UndoJournal_t journal{store};
    store.InsertMap(Map_t{2, L"B", 7, L"", L""});
    store.InsertMap(Map_t{1, L"A", 7, L"", L""});
    store.InsertMap(Map_t{1, L"C", 8, L"", L""});
    // The names are joined in the order of the stored maps, not in the order of insertion, which
    // was B, A, C.
    EXPECT_EQ(store.GetVol().name, L"A, B, C");
    EXPECT_EQ(store.GetChangeMask() & (change::Maps | change::Vol), change::Maps | change::Vol);
    // Has the same two numbers as map C but another name, and is still refused: the name does not
    // tell maps apart.
    EXPECT_THROW(store.InsertMap(Map_t{1, L"Other name", 8, L"", L""}), KeyExists_t);
    std::size_t updates = 0;
    // The cast gives null for other kinds of action, so each VolUpdate_t adds one. The three maps
    // inserted give three, and the refused one adds none.
    for (std::size_t i = 0; i < journal.GetSize(); ++i)
        updates += dynamic_cast<const VolUpdate_t*>(&journal.GetAction(i)) != nullptr;
    EXPECT_EQ(updates, 3u);

    // Joined in full, the name would have 69 characters: 7 for "A, B, C", 2 for the separator and
    // 60 more. It is cut to the limit exactly.
    store.InsertMap(Map_t{1, std::wstring(60, L'x'), 9, L"", L""});
    EXPECT_EQ(store.GetVol().name.size(), VolValue_t::MaxAutomaticLength);
}

TEST_F(StoreTest, AMapErasedThroughItsOwnStoredEntryIsToldWholeAndComesBackOnUndo)
{
    journal::UndoJournal_t journal{store};
    store.InsertMap(Map_t{1, L"Alps", 7, L"", L""});
    store.EndTransaction();
    Listener_t listener;
    store.GetBroadcaster().AddListener(&listener);

    // The map passed is the very entry that the store takes out.
    EXPECT_EQ(store.EraseMap(*store.GetMaps().begin()), 1u);
    EXPECT_TRUE(store.GetMaps().empty());
    // The argument refers to the entry being removed, so the store must keep hold of the map's
    // data until the event has been told.
    EXPECT_EQ(std::ranges::count(listener.events, "map erased Alps"), 1);

    journal.Rollback();
    ASSERT_EQ(store.GetMaps().size(), 1u);
    EXPECT_EQ(store.GetMaps().begin()->GetName().GetText(), L"Alps");
    store.GetBroadcaster().RemoveListener(&listener);
}

TEST_F(StoreTest, ACopyHasNoJournalNorListenersAndIsIndependent)
{
    journal::UndoJournal_t journal{store};
    store.InsertWaypoint(Wpt(L"A"), At(1, 1));
    // Copied in the middle of a transaction: the original has a change pending, but the copy
    // begins with an empty mask.
    Database_t copy{store};
    EXPECT_EQ(copy.GetJournal(), nullptr);
    EXPECT_EQ(copy.GetChangeMask(), 0u);
    copy.InsertWaypoint(Wpt(L"B"), At(2, 2));
    EXPECT_EQ(store.GetWaypoints().size(), 1u);
    EXPECT_EQ(copy.GetWaypoints().size(), 2u);
}

TEST_F(StoreTest, AListenerThatChangesTheStoreFailsBeforeAnythingChanges)
{
    class Meddler_t : public DatabaseListener_t {
    public:
        explicit Meddler_t(Database_t& store) : store_(store) {}
        void WaypointInserted(const WaypointId_t&, const Waypoint_t&) override
        {
            // Calls back into the store while its own insertion is still being told. The store
            // answers with an assertion, which passes through the broadcaster to the outer caller.
            store_.InsertWaypoint(WaypointId_t{KeyName_t{L"Inner"}, 0}, Waypoint_t{});
        }

    private:
        Database_t& store_;
    } meddler{store};
    store.GetBroadcaster().AddListener(&meddler);
    EXPECT_THROW(store.InsertWaypoint(Wpt(L"Outer"), At(0, 0)), glo::Assert_t);
    EXPECT_FALSE(store.GetWaypoints().contains(Wpt(L"Inner")));
}

TEST_F(StoreTest, AListenerThatFailsAtTheStartOfAChangeOfTheVolValueLeavesItAsItWas)
{
    class Refuser_t : public DatabaseListener_t {
    public:
        // Thrown at the first event of a change, at which point the new value must not yet have
        // been stored.
        void TransactionStarted() override { throw glo::Exception_t{L"refused"}; }
    } refuser;
    store.SetVol(VolValue_t{L"Alps", false});
    // Empties the mask and must come before the refuser is added, so that the final check on the
    // mask speaks of the two refused calls alone.
    store.EndTransaction();
    store.GetBroadcaster().AddListener(&refuser);

    EXPECT_THROW(store.SetVol(VolValue_t{L"Andes", false}), glo::Exception_t);
    EXPECT_EQ(store.GetVol().name, L"Alps");
    EXPECT_THROW(store.ResetVol(), glo::Exception_t);
    EXPECT_EQ(store.GetVol().name, L"Alps");
    EXPECT_FALSE(store.GetVol().automatic);
    EXPECT_EQ(store.GetChangeMask(), 0u);
}

TEST_F(StoreTest, ClearEmptiesEverythingAndTheJournal)
{
    journal::UndoJournal_t journal{store};
    store.InsertWaypoint(Wpt(L"A"), At(1, 1));
    store.InsertTrack(TrackId_t{KeyName_t{L"T"}}, Track_t{});
    store.Clear();
    EXPECT_TRUE(store.IsEmpty());
    // Clear empties the journal too, so it cannot be rolled back. The mask still reports the kinds
    // that had contents, with no bits for routes or maps.
    EXPECT_TRUE(journal.IsEmpty());
    EXPECT_EQ(store.GetChangeMask(), change::Waypoints | change::Tracks);
}

TEST_F(StoreTest, ARenameOfARouteToATakenNameFailsAndKeepsTheRoute)
{
    journal::UndoJournal_t journal{store};
    store.InsertWaypoint(Wpt(L"A"), At(1, 1));
    store.InsertWaypoint(Wpt(L"B"), At(2, 2));
    RouteId_t first{KeyName_t{L"First"}};
    Route_t there = Through({Wpt(L"A"), Wpt(L"B")});
    store.InsertRoute(first, there);
    RouteId_t second{KeyName_t{L"Second"}};
    Route_t back = Through({Wpt(L"B"), Wpt(L"A")});
    store.InsertRoute(second, back);
    store.EndTransaction();
    const std::size_t actions = journal.GetSize();

    // Differs from the stored "Second" by case alone, which is enough to clash.
    RouteId_t taken{KeyName_t{L"second"}};
    EXPECT_THROW(store.ChangeRouteKey(first, taken), KeyExists_t);
    ASSERT_EQ(store.GetRoutes().size(), 2u);
    EXPECT_TRUE(store.GetRoutes().contains(first));
    // Both routes still count as users of A, so the failed rename did not drop the references of
    // the first one.
    EXPECT_EQ(store.FindRoutesUsingWaypoint(Wpt(L"A")).size(), 2u);
    EXPECT_EQ(store.GetChangeMask(), 0u);
    EXPECT_EQ(journal.GetSize(), actions);
}

TEST_F(StoreTest, ACaseRenameOfAWaypointTwiceInARouteKeepsOneReferencePerVisit)
{
    journal::UndoJournal_t journal{store};
    store.InsertWaypoint(Wpt(L"A"), At(1, 1));
    store.InsertWaypoint(Wpt(L"B"), At(2, 2));
    RouteId_t loop{KeyName_t{L"Loop"}};
    // A is visited twice, so the rename has to change both segments and keep the number of
    // references right.
    Route_t route = Through({Wpt(L"A"), Wpt(L"B"), Wpt(L"A")});
    store.InsertRoute(loop, route);
    store.EndTransaction();

    store.ChangeWaypointKey(Wpt(L"A"), Wpt(L"a"));
    EXPECT_EQ(store.GetWaypoints().begin()->first.GetName().GetText(), L"a");
    const auto& segments = store.GetRoutes().begin()->second.GetSegments();
    ASSERT_EQ(segments.size(), 3u);
    EXPECT_EQ(segments.front().waypoint.key.GetName().GetText(), L"a");
    EXPECT_EQ(segments.back().waypoint.key.GetName().GetText(), L"a");
    EXPECT_EQ(store.EraseWaypoint(Wpt(L"a")), 0u);

    journal.Rollback();
    EXPECT_EQ(store.GetWaypoints().begin()->first.GetName().GetText(), L"A");
    EXPECT_EQ(store.GetRoutes().begin()->second.GetSegments().back().waypoint.key.GetName().GetText(), L"A");
    EXPECT_EQ(store.EraseWaypoint(Wpt(L"A")), 0u) << "undo keeps the route's references";

    EXPECT_EQ(store.EraseRoute(loop), 1u);
    // A reference counted once too often during the rename or its undo would remain after the
    // route is gone and make this return 0.
    EXPECT_EQ(store.EraseWaypoint(Wpt(L"A")), 1u) << "no reference outlives the route";
}

/// What a store holds, written out so that two stores can be compared whole.
std::vector<std::string> Contents(Database_t& store)
{
    std::vector<std::string> lines;
    const auto text = [](const Key_t& key) { return glo::ToUtf8(key.GetName().GetText()); };
    for (const auto& [key, waypoint] : store.GetWaypoints()) {
        // The number of routes using the waypoint is written out as well, so that a difference in
        // the reverse lookup shows up in the comparison.
        lines.push_back("wpt " + text(key) + " " + std::to_string(waypoint.position.GetLatitude()) + " " +
                        glo::ToUtf8(waypoint.comment) + " used " +
                        std::to_string(store.FindRoutesUsingWaypoint(key).size()));
    }
    for (const auto& [key, route] : store.GetRoutes()) {
        std::string line = "rte " + text(key) + (key.IsAutomatic() ? " auto" : "");
        for (const RouteSegment_t& segment : route.GetSegments())
            line += " " + text(segment.waypoint.key);
        lines.push_back(line);
    }
    for (const RouteListEntry_t& entry : store.GetRouteList())
        lines.push_back("list " + text(entry.route));
    for (const auto& [key, track] : store.GetTracks())
        lines.push_back("trk " + text(key));
    for (const Map_t& map : store.GetMaps())
        lines.push_back("map " + text(map));
    lines.push_back("vol " + glo::ToUtf8(store.GetVol().name) + (store.GetVol().automatic ? " auto" : ""));
    const std::int32_t degree = static_cast<std::int32_t>(geo::SemicirclesPerDegree);
    // Asks the spatial index how many waypoints lie within 10 degrees of 0, 0, so a stale or
    // missing index entry changes this line even when the waypoints agree.
    lines.push_back(
        "found " +
        std::to_string(
            store.FindWaypoints(geo::Box_t{{10 * degree, 10 * degree}, {-10 * degree, -10 * degree}}).size()));
    return lines;
}

TEST_F(StoreTest, RollbackOfManyKindsOfChangeGivesBackExactlyWhatWas)
{
    journal::UndoJournal_t journal{store};
    store.InsertWaypoint(Wpt(L"A"), At(1, 1));
    store.InsertWaypoint(Wpt(L"B"), At(2, 2));
    store.InsertWaypoint(Wpt(L"C"), At(3, 3));
    store.InsertWaypoint(Wpt(L"Dev", 5), At(4, 4));
    RouteId_t automatic;
    Route_t there = Through({Wpt(L"A"), Wpt(L"B"), Wpt(L"A")});
    store.InsertRoute(automatic, there);
    RouteId_t trip{KeyName_t{L"Trip"}};
    Route_t tour = Through({Wpt(L"B"), Wpt(L"Dev", 5)});
    store.InsertRoute(trip, tour);
    store.InsertRouteListEntry({trip, true});
    store.InsertTrack(TrackId_t{KeyName_t{L"Run"}}, Track_t{});
    store.InsertMap(Map_t{1, L"Alps", 7, L"", L""});
    store.EndTransaction();
    const std::vector<std::string> before = Contents(store);

    Waypoint_t moved = At(-20, -20);
    moved.comment = L"moved";
    store.UpdateWaypoint(Wpt(L"A"), moved);
    store.ChangeWaypointKey(Wpt(L"B"), Wpt(L"b"));
    store.ChangeWaypointKey(Wpt(L"A"), Wpt(L"Zed"));
    store.EraseWaypoint(Wpt(L"C"));
    store.InsertWaypoint(Wpt(L"New"), At(5, 5));
    RouteId_t named{KeyName_t{L"Named"}};
    // The old key passed is a reference to the store's own entry, the one the rename replaces.
    store.ChangeRouteKey(store.GetRoutes().begin()->first, named);
    store.EraseRoute(trip);
    store.EraseTrack(TrackId_t{KeyName_t{L"Run"}});
    store.InsertTrack(TrackId_t{KeyName_t{L"Walk"}}, Track_t{});
    store.InsertMap(Map_t{2, L"Coast", 8, L"", L""});
    store.SetVol(VolValue_t{L"Mine", false});
    store.EraseUnusedWaypoints();
    // Makes sure that the changes are visible in the lines at all; otherwise the comparison after
    // the rollback would prove nothing.
    ASSERT_NE(Contents(store), before);

    journal.Rollback();
    // The active route's entry goes with its route; undoing the erase brings the route back without it.
    std::vector<std::string> expected = before;
    // Has to match the text that Contents writes for a route list entry.
    std::erase(expected, "list Trip");
    EXPECT_EQ(Contents(store), expected);
}

TEST(DatabaseTest, RefusesANameLengthBelowThree)
{
    // The two calls fix the boundary: 2 is refused and 3 is the smallest length accepted.
    EXPECT_THROW((Database_t{KeyName_t{L""}, 2}), glo::Assert_t);
    EXPECT_NO_THROW((Database_t{KeyName_t{L""}, 3}));
}

} // namespace
} // namespace zgb
