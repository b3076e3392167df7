/*
 * Checks LookRole's two lookups: findParent starts from a component's parent and returns the
 * nearest ancestor whose role matches, or nullptr, while isPlayedBy asks only the component given.
 */
#include "lookandfeel/LookRole.h"

#include <gtest/gtest.h>

namespace
{
using corvel::LookRole;

// Plays a role fixed at construction.
struct RolePlayer : juce::Component, LookRole
{
    explicit RolePlayer (Kind k) : kind (k) {}
    Kind getLookRole() const noexcept override { return kind; }
    const Kind kind;
};
}

TEST (LookRole, TheNearestParentPlayingTheRoleAnswersNeverTheComponentItself)
{
    RolePlayer outerPanel (LookRole::lfoPanel), bar (LookRole::headerBar), innerPanel (LookRole::lfoPanel);
    juce::Component plain, leaf;
    outerPanel.addChildComponent (bar);
    bar.addChildComponent (innerPanel);
    innerPanel.addChildComponent (plain);
    plain.addChildComponent (leaf);

    EXPECT_EQ (LookRole::findParent (leaf, LookRole::lfoPanel), &innerPanel);
    EXPECT_EQ (LookRole::findParent (leaf, LookRole::headerBar), &bar);
    // innerPanel skips itself and, past bar, finds outerPanel.
    EXPECT_EQ (LookRole::findParent (innerPanel, LookRole::lfoPanel), &outerPanel);
    EXPECT_EQ (LookRole::findParent (leaf, LookRole::editor), nullptr);
    EXPECT_EQ (LookRole::findParent (outerPanel, LookRole::lfoPanel), nullptr);

    EXPECT_TRUE (LookRole::isPlayedBy (bar, LookRole::headerBar));
    EXPECT_FALSE (LookRole::isPlayedBy (bar, LookRole::footerBar));
    EXPECT_FALSE (LookRole::isPlayedBy (plain, LookRole::headerBar));
}
