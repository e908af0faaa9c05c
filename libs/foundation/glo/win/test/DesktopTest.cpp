/*
 * Checks the byte layouts of clipboard blocks, which text the desktop receives, and how message
 * boxes answer with and without a handler. Handlers are process-wide, so each test that sets one
 * puts the previous one back.
 */
#include "glo/bin/stringstream.h"
#include "glo/win/Clipboard.h"
#include "glo/win/MessageBox.h"

#include <gmock/gmock.h>

namespace win {
namespace {

using glo::Bytes_t;

TEST(Clipboard, BlocksHaveTheirLayouts)
{
    EXPECT_EQ(OClipText_t{"ab"}.GetBytes(), (Bytes_t{'a', 'b', 0}));
    // The euro sign is U+20AC, stored low byte first as AC 20 before a two-byte terminator.
    EXPECT_EQ(OWClipText_t{L"€"}.GetBytes(), (Bytes_t{0xAC, 0x20, 0, 0}));
    EXPECT_EQ(OClipBinary_t{bin::stringstream{Bytes_t{9}}}.GetBytes(), (Bytes_t{1, 0, 0, 0, 9}));
}

TEST(Clipboard, TheCountOfADroppedBlockIsNotTrusted)
{
    bin::stringstream stream;
    // The count is 1 but two bytes follow: only the 9 is written.
    IClipBinary_t{Bytes_t{1, 0, 0, 0, 9, 8}}.WriteTo(stream);
    EXPECT_TRUE(stream);
    // This count exceeds the one byte present, so the stream fails and gains nothing.
    IClipBinary_t{Bytes_t{255, 255, 255, 255, 7}}.WriteTo(stream);
    EXPECT_FALSE(stream);
    EXPECT_EQ(stream.GetBytes(), Bytes_t{9});
}

TEST(Clipboard, TheDesktopGetsTheRicherText)
{
    std::vector<std::wstring> copied;
    const auto previous = OClipboard_t::SetHandler([&](const std::wstring& text) { copied.push_back(text); });
    {
        OClipboard_t clipboard;
        clipboard.SetData(ClipFormat_t::UnicodeText, OWClipText_t{L"Ж"});
        clipboard.SetData(ClipFormat_t::Text, OClipText_t{"?"});
    }
    OClipboard_t::SetHandler(previous);
    EXPECT_THAT(copied, ::testing::ElementsAre(L"Ж"));
}

TEST(MessageBox, DeclinesUnlessSomeoneIsThereToAsk)
{
    EXPECT_EQ(ShowMessageBox(L"Delete?", Buttons_t::YesNo), Answer_t::No);

    const auto previous = SetMessageBoxHandler([](const MessageBox_t& box) {
        EXPECT_EQ(box.caption, L"Korrimo");
        return Answer_t::Yes;
    });
    EXPECT_EQ(ShowMessageBox(L"Delete?", Buttons_t::YesNo), Answer_t::Yes);
    SetMessageBoxHandler(previous);
}

} // namespace
} // namespace win
