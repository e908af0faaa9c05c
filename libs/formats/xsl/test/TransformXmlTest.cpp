/*
 * Runs whole transformations between files in a fresh folder and checks the output or the kind of
 * failure. The fixture supplies the paths and a default stylesheet; a test writes the input
 * itself, or leaves it missing on purpose.
 */
#include "xsl/TransformXml.h"

#include "glo/Encoding.h"
#include "glo/Exception.h"
#include "glo/win/Error.h"
#include "support/Sandbox.h"

#include <gmock/gmock.h>

namespace xsl {
namespace {

using testing::HasSubstr;

constexpr win::Resource_t Echo{"XSL", 1, "xml/testing/Echo.xsl"};

struct TransformXmlTest : testing::Test {
    void Transform(const win::Resource_t& stylesheet = Echo) const
    {
        TransformXml(glo::FromUtf8(input.string()), glo::FromUtf8(output.string()), stylesheet);
    }

    const std::filesystem::path folder = support::MakeFolder();
    // Read as a URI, %41 would become A and # would start a fragment, so another file would be
    // named. The output path has the same traps.
    const std::filesystem::path input = folder / "50%41 #l\xC3\xA4uft.xml";
    const std::filesystem::path output = folder / "50%42 #l\xC3\xA4uft.xml";
};

TEST_F(TransformXmlTest, TakesPathsAsTheyAre)
{
    // The input is Latin-1, where E9 is é; the result is UTF-8, where it takes the two bytes C3
    // A9.
    support::WriteFile(input, "<?xml version='1.0' encoding='ISO-8859-1'?><a>caf\xE9</a>");
    Transform();
    EXPECT_THAT(support::ReadFile(output), HasSubstr("<Echo>caf\xC3\xA9</Echo>"));
}

TEST_F(TransformXmlTest, RefusesAnExternalEntityAndLeavesTheOutputAlone)
{
    // The entity names a file that exists, so the failure cannot come from a missing one.
    const auto secret = support::WriteFile(folder / "secret", "password");
    support::WriteFile(input, "<!DOCTYPE a [<!ENTITY e SYSTEM 'file://" + secret.string() + "'>]><a>&e;</a>");
    support::WriteFile(output, "old");

    EXPECT_THROW(Transform(), glo::XsltException_t);
    EXPECT_EQ(support::ReadFile(output), "old");
}

TEST_F(TransformXmlTest, NamesAnInputThatIsMissing)
{
    try {
        Transform();
        ADD_FAILURE() << "no exception";
    } catch (const glo::XsltException_t& failure) {
        EXPECT_EQ(failure.GetMessage(), glo::FromUtf8(input.string()));
    }
}

TEST_F(TransformXmlTest, FailsWhenTheStylesheetIsMissingOrGivesUp)
{
    // The stylesheet is loaded first, so its absence is what is reported even when the input is missing too.
    EXPECT_THROW(Transform({"XSL", 2, "xml/testing/None.xsl"}), win::Error_t);
    // With a readable input in place, the missing stylesheet still raises win::Error_t, which
    // TransformXml does not turn into XsltException_t.
    support::WriteFile(input, "<a/>");
    EXPECT_THROW(Transform({"XSL", 2, "xml/testing/None.xsl"}), win::Error_t);
    EXPECT_THROW(Transform({"XSL", 3, "xml/testing/Refuse.xsl"}), glo::XsltException_t);
}

} // namespace
} // namespace xsl
