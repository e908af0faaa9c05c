/*
 * Tests the way from XML text to C++ objects and back, largely as round trips: Read binds a text
 * to Shelf_t or Count_t, Write turns the object into text again, and the results are compared by
 * member or by Outline. The bound types describe themselves in Members, and each registry pairs a
 * root type with its schema. Later tests turn to the reader's limits, file output and the DOM
 * wrapper. What the tests share is constant: the registries and the text Boxed.
 */
#include "xml/Binding.h"

#include "glo/win/Path.h"
#include "support/Sandbox.h"
#include "xml/Document.h"
#include "xml/Exception.h"
#include "xml/OStream.h"
#include "xml/Reader.h"
#include "xml/UnknownWildcard.h"
#include "xml/Writer.h"
#include "xml/testing/Texts.h"

#include <gmock/gmock.h>

#include <sys/resource.h>

#include <csignal>
#include <filesystem>
#include <future>
#include <iterator>

namespace xml {
namespace {

using namespace xml::testing;
using ::testing::AllOf;
using ::testing::HasSubstr;
using ::testing::StartsWith;

constexpr std::wstring_view ShelfNamespace = L"urn:shelf";

// Members ties each XML name to a field, for whatever binder is passed in. A plain double makes
// Size mandatory: a Shoe_t without it is a parse error.
struct Shoe_t {
    static constexpr std::wstring_view TypeName = L"Shoe_t";
    double size = 0;
    void Members(auto& bind) { bind.Attribute("Size", size); }
};

// Declared ahead because the types are recursive: the holder names Box_t, and Box_t contains a
// vector of such holders.
struct Box_t;
using ItemPtr_t = Holder_t<Shoe_t, Box_t>;

struct Box_t {
    static constexpr std::wstring_view TypeName = L"Box_t";
    Vector_t<ItemPtr_t> items;
    void Members(auto& bind) { bind.Child("Item", items); }
};

struct Shelf_t : Root_t<Shelf_t, ShelfNamespace> {
    static constexpr std::wstring_view RootName = L"Shelf";

    std::wstring label;
    Vector_t<ItemPtr_t> items;
    std::vector<WildcardPtr_t> others;
    glo::Optional_t<std::uint8_t> level;

    // Any takes children that the calls before it do not name, so an unknown Hook ends up in
    // others. Level may be absent, but a missing Label is a parse error.
    void Members(auto& bind)
    {
        bind.Child("Label", label);
        bind.Child("Item", items);
        bind.Any(others);
        bind.Attribute("Level", level);
    }
};

struct Count_t : Root_t<Count_t, NoNamespace> {
    static constexpr std::wstring_view RootName = L"Count";
    std::uint16_t value = 0;
    void Members(auto& bind) { bind.Text(value); }
};

const FactoryRegistry_t Shelves = MakeRegistry<Shelf_t>({"XSD", 1, "xml/testing/Shelf.xsd"});
const FactoryRegistry_t Counts = MakeRegistry<Count_t>({"XSD", 2, "xml/testing/Count.xsd"});

std::string Shelf(const std::string& content)
{
    return "<Shelf xmlns='urn:shelf' xmlns:xsi='http://www.w3.org/2001/XMLSchema-instance'>\n" + content + "</Shelf>";
}

const std::string Boxed =
    Shelf("<Label>A</Label><Item xsi:type='Box_t'><Item xsi:type='Shoe_t' Size='42.5000000'/></Item>");

TEST(Binding, PrefixesMakeNoDifference)
{
    // One namespace in three spellings: prefix a, prefix b and a default declared on Item. The
    // type names resolve the same way, b:Box_t by its prefix and Shoe_t by the default.
    const auto root = Read(R"(
        <a:Shelf xmlns:a='urn:shelf' xmlns:b='urn:shelf' xmlns:i='http://www.w3.org/2001/XMLSchema-instance'>
          <b:Label>A</b:Label>
          <Item xmlns='urn:shelf' i:type='b:Box_t'><a:Item i:type='Shoe_t' Size='42.5'/></Item>
        </a:Shelf>)",
                           Shelves);

    EXPECT_EQ(root.Get<Shelf_t>().items.at(0).Get<Box_t>().items.at(0).Get<Shoe_t>().size, 42.5);
    EXPECT_THAT(Write(*root), HasSubstr("<a:Label>"));
    EXPECT_EQ(Outline(Write(*Read(Write(*root), Shelves))), Outline(Boxed));
}

TEST(Binding, ACopyOwnsItsHolders)
{
    const Shelf_t shelf = Read(Boxed, Shelves).Get<Shelf_t>();
    Shelf_t copy = shelf;
    // Emptying the box in the copy must leave the shoe in the original, which fails if both
    // holders share one object.
    copy.items[0].Get<Box_t>().items.clear();

    EXPECT_EQ(shelf.items[0].Get<Box_t>().items.size(), 1u);
    EXPECT_THROW(shelf.items[0].Get<Shoe_t>(), glo::Assert_t);
}

TEST(Binding, TextIsJoinedAcrossCommentsAndCdata)
{
    const auto root = Read(Shelf("<Label><!-- c -->a &lt;<![CDATA[<b>]]> \xF0\x9F\x8F\x83</Label>"), Shelves);
    EXPECT_EQ(root.Get<Shelf_t>().label, L"a <<b> \U0001F3C3");
}

TEST(Binding, TextSurvivesWritingExceptForWhatXmlForbids)
{
    Shelf_t shelf;
    // U+0001 and U+FFFE are dropped, the rest must come back. A parser turns a raw \r\n into \n,
    // so the carriage return survives only if it is written as a character reference.
    shelf.label = L" a\x01&\r\n\uFFFE\U0001F3C3]]> ";
    EXPECT_EQ(Read(Write(shelf), Shelves).Get<Shelf_t>().label, L" a&\r\n\U0001F3C3]]> ");
}

TEST(Binding, AMemberThatIsMissingIsAParseError)
{
    const auto build = [](const std::string& content) {
        const IStringStream_t stream{Shelf(content), Shelves};
        // The temporary reader lives until the end of the full expression, so it is still there
        // while CreateWildcard works on its element.
        stream.CreateWildcard(Reader_t{stream, {}}.GetDocumentElement());
    };
    EXPECT_NO_THROW(build("<Label/><Unnamed/>"));
    EXPECT_NO_THROW(build("<Label/><Item xsi:type=' Box_t\t'/>"));
    // One fault each: no Label, Label in another namespace, no type, an unknown type, a known type
    // name in the wrong namespace, a shoe without Size, a blank inside the type name.
    for (const char* content : {"", "<Label xmlns='urn:other'/>", "<Label/><Item/>", "<Label/><Item xsi:type='Hat_t'/>",
                                "<Label/><Item xsi:type='xsi:Box_t'/>", "<Label/><Item xsi:type='Shoe_t'/>",
                                "<Label/><Item xsi:type='Bo x_t'/>"})
        EXPECT_THROW(build(content), ParseException_t) << content;
}

TEST(Binding, UnknownElementsAreDroppedUnlessTheStreamKeepsThem)
{
    const std::string unknown = "<o:Hook xmlns:o='urn:other' Load='3'><o:Coat xsi:type='o:Wool_t'>red</o:Coat></o:Hook>"
                                "<Peg xmlns='urn:third'><Hat xsi:type='Felt_t'/></Peg>";
    IStringStream_t stream{Shelf("<Label>A</Label>" + unknown), Shelves};
    WildcardPtr_t root;

    // Without KeepUnknownElements an unknown element still leaves an UnknownWildcard_t in others,
    // but that writes nothing.
    root.Read(stream);
    EXPECT_TRUE(root.Get<Shelf_t>().others.at(0).Is<UnknownWildcard_t>());
    EXPECT_EQ(Outline(Write(*root)), Outline(Shelf("<Label>A</Label>")));

    stream.KeepUnknownElements();
    // The same stream can be read again, and the new root replaces the old.
    root.Read(stream);
    EXPECT_EQ(Outline(Write(*root)), Outline(Shelf("<Label>A</Label>" + unknown)));
}

TEST(Binding, ASchemaWithoutANamespaceValidatesToo)
{
    Count_t count = Read("<Count> 12 </Count>", Counts).Get<Count_t>();
    EXPECT_EQ(count.value, 12);
    EXPECT_THAT(ParseErrorOf("<Count>many</Count>", Counts), StartsWith("Error: "));

    count.SetSchemaLocation(L"Count.xsd");
    EXPECT_THAT(Write(count), HasSubstr("xsi:noNamespaceSchemaLocation=\"Count.xsd\""));
    EXPECT_EQ(ParseErrorOf(Write(count), Counts), "");
}

TEST(FactoryRegistry, SettingReplacesAndMergingKeeps)
{
    FactoryRegistry_t rootless;
    rootless.Set(ShelfNamespace, Shelves.GetSchemas().begin()->second, {});
    FactoryRegistry_t registry = Shelves;

    // Merging keeps the entry already there for the namespace, so the root is still made as a
    // Shelf_t. Set replaces it with one that has no root type, and the same text yields an
    // UnknownWildcard_t.
    registry.Merge(rootless);
    EXPECT_TRUE(Read(Boxed, registry).Is<Shelf_t>());
    registry.Set(ShelfNamespace, Shelves.GetSchemas().begin()->second, {});
    EXPECT_TRUE(Read(Boxed, registry).Is<UnknownWildcard_t>());
    EXPECT_EQ(Write(*Read(Boxed, {})), "");
}

TEST(Reader, ErrorsSayWhatAndWhere)
{
    EXPECT_THAT(ParseErrorOf(Shelf("<Lable/>"), Shelves),
                AllOf(StartsWith("Error: \nFile Path: String Stream, line: 2"), HasSubstr("Lable")));
    EXPECT_THAT(ParseErrorOf("<Other xmlns='urn:other'/>", Shelves), StartsWith("Error: "));
    // Nine characters are the eight of the closing Shelf tag and the bracket before it, so the
    // text breaks off inside an end tag. Text that is not well-formed gives a fatal error.
    EXPECT_THAT(ParseErrorOf(Boxed.substr(0, Boxed.size() - 9), Shelves), StartsWith("Fatal Error: "));
    EXPECT_THAT(ParseErrorOf("", Shelves), StartsWith("Fatal Error: "));
    EXPECT_THROW(Reader_t{IFileStream_t{L"/no/such.xml"}}, ParseException_t);
    EXPECT_THROW(Reader_t{IFileStream_t{win::FromFilesystemPath(support::MakeFolder())}}, Exception_t);
}

TEST(Reader, ReadsNothingButItsStream)
{
    // An XML comment is valid both as entity content and as an external DTD subset, so an error in
    // the first two cases comes from refusing the file, not from what it contains.
    const std::string secret = support::WriteFile(support::MakeFolder() / "secret", "<!-- harmless -->").string();
    for (const auto& registry : {Shelves, FactoryRegistry_t{}}) {
        EXPECT_NE(
            ParseErrorOf("<!DOCTYPE Shelf [<!ENTITY e SYSTEM 'file://" + secret + "'>]>" + Shelf("<Label>&e;</Label>"),
                         registry),
            "");
        EXPECT_NE(ParseErrorOf("<!DOCTYPE Shelf SYSTEM '" + secret + "'>" + Boxed, registry), "");
        EXPECT_EQ(
            ParseErrorOf(Replaced(Boxed, ">", " xsi:schemaLocation='urn:shelf " + secret + " urn:x " + secret + "'>"),
                         registry),
            "");
    }
}

TEST(Reader, NestingAndEntityExpansionAreBounded)
{
    std::string deep;
    std::string entities = "<!ENTITY e0 'ha'>";
    // The shelf itself adds a level to the MaxNestingDepth items, so the text is one too deep.
    // Each entity names its predecessor twice: e1 is haha, and e40 would be 2 to the power of 40
    // copies of ha.
    for (int level = 0; level < MaxNestingDepth; ++level) {
        deep = "<Item xsi:type='Box_t'>" + deep + "</Item>";
        const std::string inner = "&e" + std::to_string(level) + ";";
        entities += "<!ENTITY e" + std::to_string(level + 1) + " '" + inner + inner + "'>";
    }
    EXPECT_THAT(ParseErrorOf(Shelf("<Label/>" + deep), Shelves), HasSubstr("nested too deeply"));
    EXPECT_THAT(ParseErrorOf("<!DOCTYPE a [" + entities + "]><a>&e40;</a>", {}), HasSubstr("entity expansion"));
}

TEST(Reader, WhatEntitiesAddToADocumentIsBoundedInCharacters)
{
    // Fewer expansions than the parser counts, each of a large entity: 90 of 20,000 characters, in a text or in the
    // value of an attribute, would add 1.8 million.
    const auto use = [](const std::string& reference, int count) {
        std::string uses;
        for (int number = 0; number < count; ++number)
            uses += reference;
        return uses;
    };
    const auto entity = [](const std::string& name, std::size_t length) {
        return "<!ENTITY " + name + " '" + std::string(length, 'x') + "'>";
    };
    const std::string refused = "the entity 'big' is longer than 10485 characters";
    // A declaration of 10,486 characters is refused even if unused, while 10,485 used 100 times
    // pass, 1,048,500 in all. The last case adds only 1,010 characters and fails on its count of
    // 101 uses.
    const std::tuple<const char*, std::string, std::string, std::string> cases[] = {
        {"in a text", entity("big", 20'000), "<a>" + use("&big;", 90) + "</a>", refused},
        {"in an attribute", entity("big", 20'000), "<a b='" + use("&big;", 90) + "'/>", refused},
        {"even unused", entity("big", 10'486), "<a/>", refused},
        {"under the bound in a text", entity("big", 10'485), "<a>" + use("&big;", 100) + "</a>", ""},
        {"under the bound in an attribute", entity("big", 10'485), "<a b='" + use("&big;", 100) + "'/>", ""},
        {"too many in an attribute", entity("big", 10), "<a b='" + use("&big;", 101) + "'/>", "entity expansion"},
    };
    for (const auto& [what, declarations, body, expected] : cases) {
        SCOPED_TRACE(what);
        const std::string error = ParseErrorOf("<!DOCTYPE a [" + declarations + "]>" + body, {});
        if (expected.empty())
            EXPECT_EQ(error, "");
        else
            EXPECT_THAT(error, AllOf(StartsWith("Fatal Error: "), HasSubstr("String Stream"), HasSubstr(expected)));
    }
}

TEST(Reader, ThreadsShareTheCompiledSchemas)
{
    std::vector<std::future<std::string>> readers;
    readers.reserve(8);
    // Without std::launch::async the reads could be deferred until get and run one after another.
    // An exception in a thread comes out of get below.
    for (int i = 0; i < 8; ++i)
        readers.push_back(std::async(std::launch::async, [] { return Write(*Read(Boxed, Shelves)); }));
    for (auto& reader : readers)
        EXPECT_EQ(Outline(reader.get()), Outline(Boxed));
}

TEST(Document, KeepsItsRootAndCodePageThroughAFailedRead)
{
    Document_t document;
    // Byte 0x80 is the euro sign in windows-1252, so the label proves that the declared encoding
    // was applied. The failed read must leave both label and code page alone.
    document.Read(
        IStringStream_t{"<?xml version='1.0' encoding='windows-1252'?>" + Shelf("<Label>\x80</Label>"), Shelves});
    EXPECT_THROW(document.Read(IStringStream_t{"<", Shelves}), ParseException_t);
    EXPECT_EQ(*document.GetCodePage(), 1252u);
    EXPECT_EQ(document.GetRoot().Get<Shelf_t>().label, L"\u20AC");

    document.Read(IStringStream_t{Boxed, Shelves});
    EXPECT_FALSE(document.GetCodePage());
}

TEST(OFileStream, AFailedWriteRaisesAndSparesTheOldFile)
{
    const std::filesystem::path folder = support::MakeFolder();
    // The blank, percent sign, hash and umlaut would cause trouble if the path were taken for a
    // URL.
    const std::wstring path = win::FromFilesystemPath(folder) + L"/50% #l\u00E4uft.xml";
    Shelf_t shelf = Read(Boxed, Shelves).Get<Shelf_t>();
    OFileStream_t file{path};
    shelf.WriteDocument(file);

    rlimit unlimited{};
    getrlimit(RLIMIT_FSIZE, &unlimited);
    // Writing past RLIMIT_FSIZE raises SIGXFSZ, which by default ends the process. With the signal
    // ignored, the write returns an error instead.
    std::signal(SIGXFSZ, SIG_IGN);
    // The disk is full at once, or only once a long document has put its first pieces in the file.
    for (const rlim_t room : {rlim_t{16}, rlim_t{600'000}}) {
        SCOPED_TRACE(room);
        Shelf_t changed = shelf;
        changed.label.assign(room > 16 ? 2'000'000 : 1, L'B');
        // Only the soft limit is lowered, since an unprivileged process could not raise the hard
        // one again. EXPECT_THROW does not leave the test on failure, so the limit is always
        // restored.
        const rlimit full{.rlim_cur = room, .rlim_max = unlimited.rlim_max};
        setrlimit(RLIMIT_FSIZE, &full);
        EXPECT_THROW(changed.WriteDocument(file), Exception_t);
        setrlimit(RLIMIT_FSIZE, &unlimited);
    }

    WildcardPtr_t root;
    root.Read(IFileStream_t{path, Shelves});
    // After both failed writes the first content remains, with no second file beside it.
    EXPECT_EQ(root.Get<Shelf_t>().label, L"A");
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator{folder}, std::filesystem::directory_iterator{}), 1);
}

TEST(OFileStream, ALongDocumentReachesTheFileWholeAndInOrder)
{
    Shelf_t shelf = Read(Boxed, Shelves).Get<Shelf_t>();
    // Sizes run from 30.5 to 49.5 and start over, so neighbours differ and swapped pieces would
    // show.
    for (int i = 0; i < 20'000; ++i)
        shelf.items.push_back(Shoe_t{.size = 30.5 + i % 20});
    shelf.label.assign(300'000, L'x');
    OStringStream_t text;
    shelf.WriteDocument(text);
    ASSERT_GT(text.GetText().size(), 1'000'000U);

    const std::wstring path = win::FromFilesystemPath(support::MakeFolder()) + L"/long.xml";
    OFileStream_t file{path};
    shelf.WriteDocument(file);
    EXPECT_EQ(support::ReadFile(win::ToFilesystemPath(path)), text.GetText());
}

TEST(Dom, FindsChildrenOfTheParentsNamespaceAndRefusesBadNames)
{
    const DomDocument_t document{L"urn:a", L"", L"Root"};
    const DomElement_t root = document.GetDocumentElement();
    root.AppendChild(L"urn:b", L"", L"Child");
    const DomElement_t own = root.AppendChild(L"urn:a", L"p", L"Child");

    // The child in urn:b comes first under the same local name, yet the one in the root's
    // namespace must be found, whatever its prefix.
    EXPECT_EQ(FindChildElement(root, L"Child"), own);
    EXPECT_THAT([&] { root.AppendChild(L"no name"); },
                ::testing::ThrowsMessage<DomException_t>(StartsWith("Dom Exception code is: ")));
}

TEST(Dom, ANamespaceDeclarationSetTwiceWithOneValueIsSetOnce)
{
    const DomDocument_t document{L"urn:a", L"", L"Root"};
    const DomElement_t root = document.GetDocumentElement();
    constexpr std::wstring_view Instance = L"http://www.w3.org/2001/XMLSchema-instance";
    root.SetAttribute(L"xmlns:xsi", Instance);
    root.SetAttribute(L"xmlns:xsi", Instance);

    EXPECT_EQ(FindAttribute(root, L"xmlns:xsi"), std::wstring{Instance});
    // Binding the prefix to a second URI is an assertion, and the text written afterwards still
    // holds the first.
    EXPECT_THROW(root.SetAttribute(L"xmlns:xsi", L"urn:other"), glo::Assert_t);
    OStringStream_t text;
    Writer_t{}.Write(text, document);
    EXPECT_THAT(text.GetText(),
                HasSubstr("<Root xmlns=\"urn:a\" xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\"/>"));
}

TEST(SchemaLocations, AreWrittenOnceInNamespaceOrder)
{
    const DomDocument_t document{L"urn:a", L"", L"Root"};
    SchemaLocations_t locations;
    // Added out of order: for urn:b the later location wins, and urn:c, whose location is empty,
    // is left out.
    locations.Add(L"urn:z", L"Z.xsd");
    locations.Add(L"urn:b", L"Old.xsd");
    locations.Add(L"urn:b", L"B.xsd");
    locations.Add(L"urn:c", L"");
    locations.WriteTo(document.GetDocumentElement());

    EXPECT_EQ(FindAttribute(document.GetDocumentElement(), L"xsi:schemaLocation"), L"urn:b B.xsd urn:z Z.xsd");
    EXPECT_THROW(locations.WriteTo(document.GetDocumentElement()), glo::Assert_t);

    // The order is that of UTF-16 code units, in which a character beyond U+FFFF comes before U+E000 to U+FFFF.
    const DomDocument_t wide{L"urn:a", L"", L"Root"};
    SchemaLocations_t beyond;
    // U+10000 becomes the code units D800 DC00, so the order is D7FF, D800, FF00. Sorted by code
    // point, A.xsd and B.xsd would change places.
    beyond.Add(L"urn:\uFF00", L"B.xsd");
    beyond.Add(L"urn:\U00010000", L"A.xsd");
    beyond.Add(L"urn:\uD7FF", L"C.xsd");
    beyond.WriteTo(wide.GetDocumentElement());
    EXPECT_EQ(FindAttribute(wide.GetDocumentElement(), L"xsi:schemaLocation"),
              L"urn:\uD7FF C.xsd urn:\U00010000 A.xsd urn:\uFF00 B.xsd");
}

} // namespace
} // namespace xml
