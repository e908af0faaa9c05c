/*
 * Checks that scope guards change OpenGL state when made and undo it when they end, and that
 * projecting a scene point gives the right window position. The guard tests make a context first
 * and compare the state inside a guard's scope with the state after it. Failures are provoked with
 * an enumerant that OpenGL rejects or a matrix stack emptied too early. The projection tests are
 * plain arithmetic and need no context.
 */
#include "ogl/Guards.h"
#include "ogl/Exception.h"
#include "ogl/Projection.h"
#include "ogl/View.h"
#include "ogl/testing/Context.h"

#include <gtest/gtest.h>

#include <array>

namespace ogl {
namespace {

// An enumerant that no capability, array or matrix mode has.
constexpr GLenum NoSuchEnum = 0x7FFF;

// OpenGL stores matrices by column, so elements 12 to 14 are the translation.
std::array<GLfloat, 16> ModelView()
{
    std::array<GLfloat, 16> matrix{};
    glGetFloatv(GL_MODELVIEW_MATRIX, matrix.data());
    return matrix;
}

GLint ModelViewDepth()
{
    GLint depth = 0;
    glGetIntegerv(GL_MODELVIEW_STACK_DEPTH, &depth);
    return depth;
}

TEST(GuardsTest, EachGuardUndoesItsChangeAtItsEnd)
{
    testing::Context_t context;
    glEnable(GL_BLEND);
    {
        const GlEnable_t enable(GL_BLEND);
        const GlDisable_t disable(GL_DEPTH_TEST);
        const GlClientState_t array(GL_VERTEX_ARRAY);
        EXPECT_TRUE(glIsEnabled(GL_BLEND));
        EXPECT_FALSE(glIsEnabled(GL_DEPTH_TEST));
        EXPECT_TRUE(glIsEnabled(GL_VERTEX_ARRAY));
    }
    // An enable guard does not remember what was there before it.
    EXPECT_FALSE(glIsEnabled(GL_BLEND));
    // The disable guard does not remember either: a new context starts with the depth test off,
    // yet it is on here.
    EXPECT_TRUE(glIsEnabled(GL_DEPTH_TEST));
    EXPECT_FALSE(glIsEnabled(GL_VERTEX_ARRAY));
    EXPECT_EQ(glGetError(), GL_NO_ERROR);
}

TEST(GuardsTest, AHolderEndsTheGuardItHeldWhenGivenAnother)
{
    testing::Context_t context;
    GuardHolder_t holder = glo::MakeAuto<GlEnable_t>(GL_BLEND);
    EXPECT_TRUE(glIsEnabled(GL_BLEND));
    // The new guard is made before the old one ends. With the same capability in both, the old
    // guard's end would therefore switch off what the new one had just switched on.
    holder = glo::MakeAuto<GlEnable_t>(GL_CULL_FACE);
    EXPECT_FALSE(glIsEnabled(GL_BLEND));
    holder.Reset();
    EXPECT_FALSE(glIsEnabled(GL_CULL_FACE));
}

TEST(GuardsTest, AFailedCallThrowsTheCodeWithTheLineOfTheGuardsMaker)
{
    testing::Context_t context;
    // Handed to the guard explicitly, so the error must carry this line and not one inside the
    // guard's own code.
    const auto where = std::source_location::current();
    try {
        const GlEnable_t guard(NoSuchEnum, where);
        FAIL() << "no exception";
    } catch (const OpenglError_t& error) {
        // GL_INVALID_ENUM is 0x0500, which is the 1280 of the message.
        EXPECT_EQ(error.GetCode(), GLenum{GL_INVALID_ENUM});
        EXPECT_EQ(error.GetLine(), where.line());
        EXPECT_EQ(error.GetMessage(), L"OpenGL error code: 1280");
    }
}

TEST(GuardsTest, AMatrixGuardWhoseModeFailsPushesNothing)
{
    testing::Context_t context;
    glMatrixMode(GL_MODELVIEW);
    const GLint depth = ModelViewDepth();
    // The destructor of an object whose constructor throws does not run, so a push made before the
    // failure would never be popped. The unchanged depth shows that none was made.
    EXPECT_THROW(GlMatrix_t{NoSuchEnum}, OpenglError_t);
    glMatrixMode(GL_MODELVIEW);
    EXPECT_EQ(ModelViewDepth(), depth);
}

TEST(GuardsTest, ARestoreThatFailsWhileEndingIsNotThrown)
{
    testing::Context_t context;
    auto guard = glo::MakeAuto<GlMatrix_t>(GL_MODELVIEW);
    glPopMatrix(); // leaves nothing for the guard to pop
    // The stack of a new context has one entry; the guard made it two and the pop above took it
    // back to one, so the guard's own pop underflows. An exception leaving a destructor would end
    // the program, hence the error is swallowed and also taken off OpenGL.
    EXPECT_NO_THROW(guard.Reset());
    EXPECT_EQ(glGetError(), GL_NO_ERROR);
}

TEST(GuardsTest, TheBillboardHelperKeepsTheTranslationAndDropsRotationAndScale)
{
    testing::Context_t context;
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    // Translating first keeps (3, -4, 5) in the last column unchanged, because the rotation and
    // scale multiplied in after it have no translation of their own.
    glTranslatef(3, -4, 5);
    glRotatef(30, 0, 0, 1);
    glScalef(2, 2, 2);
    const auto before = ModelView();
    {
        const BillboardHelper_t helper;
        const auto matrix = ModelView();
        for (int column = 0; column < 3; ++column) {
            for (int row = 0; row < 3; ++row)
                EXPECT_EQ(matrix[column * 4 + row], column == row ? 1.0F : 0.0F) << column << ", " << row;
        }
        EXPECT_EQ(matrix[12], 3.0F);
        EXPECT_EQ(matrix[13], -4.0F);
        EXPECT_EQ(matrix[14], 5.0F);
    }
    EXPECT_EQ(ModelView(), before);
}

TEST(ProjectionTest, TheOriginLiesAtTheCentreOfTheViewportWithIdentityMatrices)
{
    SceneProjector_t projector;
    projector.viewport = {0, 0, 640, 480};
    EXPECT_EQ(ProjectToWindow({0, 0, 0}, projector), (gdi::PointF{320, 240}));
    // y is counted down from the height of the viewport, whatever its own origin.
    EXPECT_EQ(ProjectToWindow({0.5, 0.5, 0}, projector), (gdi::PointF{480, 120}));
    projector.viewport = {0, 100, 640, 480};
    EXPECT_EQ(ProjectToWindow({0.5, 0.5, 0}, projector), (gdi::PointF{480, 20}));
}

TEST(ProjectionTest, APointThatCannotBeProjectedGivesMinusOne)
{
    SceneProjector_t projector;
    projector.viewport = {0, 0, 640, 480};
    // A matrix of zeros makes the homogeneous w zero, so there is no perspective division to do.
    projector.projection.fill(0);
    EXPECT_EQ(ProjectToWindow({1, 2, 3}, projector), (gdi::PointF{-1, -1}));
}

} // namespace
} // namespace ogl
