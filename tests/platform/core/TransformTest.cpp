// The object tree and the engine's rotation convention.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include <glm/gtc/matrix_transform.hpp>

#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/Math.h"

namespace fen {
namespace {

// Checks the transform tree, the world values it derives and the rotation helpers behind them. The
// fixture tests build objects in a new engine through one helper, change them, then read back
// links, names, local values or world values. Hand-worked numbers are compared within a tolerance,
// while the matrix test and the kept-value test compare exactly. For the latter, a set of
// recursive functions recomputes world values from local ones up the parent chain and serves as
// the reference. Ownership is checked through a static counter, by comparing it before and after a
// change. The last tests fix axis signs, angle ranges and turns about an object's own axes.
void ExpectNear(glm::vec3 actual, glm::vec3 expected, float tolerance = 1e-4f) {
    EXPECT_NEAR(actual.x, expected.x, tolerance);
    EXPECT_NEAR(actual.y, expected.y, tolerance);
    EXPECT_NEAR(actual.z, expected.z, tolerance);
}

// Angles compared on the circle, so 359.9999 and 0 agree.
void ExpectAnglesNear(glm::vec3 actual, glm::vec3 expected) {
    for (int i = 0; i < 3; ++i) {
        // The remainder puts the difference in [0, 360), and the smaller of d and 360 - d is the
        // distance round the circle. For 359.9999 against 0, d is 359.9999 and the other way round
        // is 0.0001, which passes. An expected -90 also matches an actual 270, since their
        // difference of 360 becomes 0.
        float d = std::fmod(std::abs(actual[i] - expected[i]), 360.0f);
        EXPECT_LT(std::min(d, 360.0f - d), 1e-2f) << "axis " << i << ": " << actual[i] << " vs " << expected[i];
    }
}

class TransformTest : public ::testing::Test {
  protected:
    // GoogleTest constructs the fixture anew for each test, so objects, parents and frame state
    // never carry over from one TEST_F to the next. References returned by the helper below are
    // for use within that one test.
    Engine engine;
    Transform& Make(const std::string& name, Transform* parent = nullptr) {
        Transform& t = engine.CreateObject(name).GetTransform();
        if (parent != nullptr) {
            // Passing false keeps the local values as they are, so a child made under a moved or
            // turned parent starts from its own local defaults rather than from compensating ones.
            // Without a parent this step is skipped and the object stays as it was created.
            t.SetParent(parent, false);
        }
        return t;
    }
};

TEST_F(TransformTest, ChildrenByIndexAndPath) {
    Transform& root = Make("ROOT");
    Transform& title = Make("LBTitle", &root);
    Transform& body = Make("Body", &root);
    Transform& deep = Make("Deep", &body);
    title.GetGameObject().SetActive(false);
    // Made last on purpose: it shares its name with child 0, so a lookup by name must pick the
    // earlier of the two, while an index still reaches this one at 2.
    Transform& duplicate = Make("LBTitle", &root);

    EXPECT_EQ(root.ChildCount(), 3u);
    EXPECT_EQ(root.GetChild(0), &title);
    EXPECT_EQ(root.GetChild(2), &duplicate);
    // An index equal to the child count is one past the end and gives null, so callers can probe
    // without checking the count first.
    EXPECT_EQ(root.GetChild(3), nullptr);
    EXPECT_EQ(root.Find("LBTitle"), &title);  // inactive included, first of its name
    EXPECT_EQ(root.Find("Body/Deep"), &deep);
    EXPECT_EQ(root.Find("Body/Missing"), nullptr);
    EXPECT_EQ(root.Find("Deep"), nullptr);  // only direct steps
    EXPECT_EQ(root.Find(""), &root);
    EXPECT_EQ(&deep.Root(), &root);
    // The argument counts steps upwards: 0 is the transform itself, 1 is Body, 2 is ROOT, and 3
    // goes past the top and gives null.
    EXPECT_EQ(deep.Ancestor(0), &deep);
    EXPECT_EQ(deep.Ancestor(2), &root);
    EXPECT_EQ(deep.Ancestor(3), nullptr);
    EXPECT_TRUE(deep.IsChildOf(root));
    EXPECT_FALSE(root.IsChildOf(deep));

    // Taking out the middle child closes the gap: the order LBTitle, Body, LBTitle becomes
    // LBTitle, LBTitle, and the duplicate slides from index 2 to 1.
    body.SetParent(nullptr);
    EXPECT_EQ(root.ChildCount(), 2u);
    EXPECT_EQ(root.GetChild(1), &duplicate);
    body.SetParent(&root);
    EXPECT_EQ(root.GetChild(2), &body);  // rejoins last
}

// Children past the first few room and through removals from the front, middle and end keep their order.
TEST_F(TransformTest, ManyChildrenKeepTheirOrder) {
    Transform& root = Make("Root");
    root.GetGameObject().Reserve(0, 2);
    // Keeps the children by creation number. This list does not shrink when a child leaves its
    // parent, so made[4] stays C4 whatever index C4 has under the root.
    std::vector<Transform*> made;
    for (int i = 0; i < 9; ++i) {
        made.push_back(&Make("C" + std::to_string(i), &root));
    }
    // Detaches the last, a middle and the first child. C1, C2, C3, C5, C6 and C7 remain, and each
    // must keep its place relative to the others.
    for (int i : {8, 4, 0}) {
        made[static_cast<std::size_t>(i)]->SetParent(nullptr);
    }
    // Added only after the removals, to show that a new child goes to the end and does not fill
    // the place of one that left.
    Transform& late = Make("Late", &root);
    std::vector<std::string> names;
    for (std::size_t i = 0; i < root.ChildCount(); ++i) {
        names.push_back(root.GetChild(i)->GetGameObject().Name());
    }
    EXPECT_EQ(names, (std::vector<std::string>{"C1", "C2", "C3", "C5", "C6", "C7", "Late"}));
    EXPECT_EQ(root.Find("Late"), &late);
    // C8 still exists at the top level, so null here shows that the search follows the current
    // children of the root and not every object ever attached to it.
    EXPECT_EQ(root.Find("C8"), nullptr);
}

TEST_F(TransformTest, ACycleIsRefused) {
    // Has to exist before the refused calls, because their messages are counted through it below.
    ScopedLogCapture capture;
    Transform& a = Make("A");
    Transform& b = Make("B", &a);
    // B already hangs under A, so this would close a loop, and the next call is the shortest loop
    // of all. A walk up the parents, such as the recursive reference functions below, would never
    // end in such a tree.
    a.SetParent(&b);
    a.SetParent(&a);
    EXPECT_EQ(a.Parent(), nullptr);
    EXPECT_EQ(b.Parent(), &a);
    // One message for each refused call. Both name A, the transform that was to be moved, even
    // though the first attempt was aimed at B.
    EXPECT_EQ(capture->Count("Cannot put A under itself or its own descendant"), 2u);
}

TEST_F(TransformTest, WorldValuesComposeThroughParents) {
    Transform& parent = Make("Parent");
    parent.SetLocalPosition({10, 0, 0});
    parent.SetLocalEulerAngles({0, 90, 0});
    parent.SetLocalScale({2, 2, 2});
    Transform& child = Make("Child", &parent);
    child.SetLocalPosition({0, 0, 1});
    // Local +Z of the parent is world +X, scaled by 2.
    ExpectNear(child.Position(), {12, 0, 0});
    ExpectNear(child.Forward(), {1, 0, 0});
    ExpectNear(child.LossyScale(), {2, 2, 2});
    // Setting a world position has to undo the parent. (10, 4, 0) less the parent's (10, 0, 0) is
    // (0, 4, 0); the yaw leaves Y alone, and dividing by the scale of 2 gives the local (0, 2, 0).
    child.SetPosition({10, 4, 0});
    ExpectNear(child.LocalPosition(), {0, 2, 0});
    // A world rotation of zero under a parent turned by 90 needs a local yaw of -90, which reads
    // back as 270.
    child.SetRotation(Math::Euler(0, 0, 0));
    ExpectAnglesNear(child.LocalEulerAngles(), {0, 270, 0});
    ExpectAnglesNear(child.EulerAngles(), {0, 0, 0});
}

// The local matrix is put together from its columns rather than by multiplying translation, rotation and scale; the
// numbers must be those of the product, which only adds zeros, for ordinary values, negative scales and zero parts.
TEST_F(TransformTest, TheLocalMatrixIsTheProductOfTranslationRotationAndScale) {
    struct Case {
        glm::vec3 position;
        glm::vec3 euler;
        glm::vec3 scale;
    };
    // The rows take in the identity, ordinary mixed values, a pitch of 90 with mirrored scales and
    // a far position, a scale of zero on one axis, and scales from a thousandth to a thousand.
    const Case cases[] = {
        {{0, 0, 0}, {0, 0, 0}, {1, 1, 1}},
        {{10.5f, -3.25f, 7}, {12.5f, 271, -33}, {2, 0.5f, 3}},
        {{-0.001f, 1e6f, 0}, {90, 0, 180}, {-1, 1, -2.5f}},
        {{3, 0, -4}, {0, 45, 0}, {0, 1, 1}},
        {{1e-7f, -1e-7f, 5}, {359.9f, 0.1f, 77.7f}, {1e-3f, 1e3f, 7}},
    };
    for (const Case& c : cases) {
        Transform& t = Make("T");
        t.SetLocalPosition(c.position);
        t.SetLocalEulerAngles(c.euler);
        t.SetLocalScale(c.scale);
        // Uses the rotation read back from the transform instead of converting the angles again.
        // Both sides then start from the same quaternion, and rounding in the angle conversion
        // cannot cause a difference.
        const glm::mat4 product =
            glm::scale(glm::translate(glm::mat4(1.0f), c.position) * glm::mat4_cast(t.LocalRotation()), c.scale);
        const glm::mat4 made = t.LocalToWorldMatrix();
        for (int column = 0; column < 4; ++column) {
            for (int row = 0; row < 4; ++row) {
                // EXPECT_EQ on floats allows no rounding difference, though it takes 0 and -0 as
                // equal. GLM indexes by column first, so column 3 holds the translation.
                EXPECT_EQ(made[column][row], product[column][row]) << "column " << column << ", row " << row;
            }
        }
    }
}

TEST_F(TransformTest, ReparentKeepsWorldValuesOrLocalOnes) {
    Transform& parent = Make("Parent");
    parent.SetLocalPosition({5, 0, 0});
    parent.SetLocalEulerAngles({0, 180, 0});
    parent.SetLocalScale({2, 1, 1});
    Transform& kept = Make("Kept");
    kept.SetLocalPosition({1, 2, 3});
    kept.SetLocalEulerAngles({0, 45, 0});
    // Keeping the world values means recomputing the local ones against the parent. The parent
    // doubles X, so the local X scale must become 0.5 for the combined scale to read 1 again.
    kept.SetParent(&parent, true);
    ExpectNear(kept.Position(), {1, 2, 3});
    ExpectAnglesNear(kept.EulerAngles(), {0, 45, 0});
    ExpectNear(kept.LossyScale(), {1, 1, 1});

    Transform& local = Make("Local");
    local.SetLocalPosition({1, 0, 0});
    local.SetParent(&parent, false);
    ExpectNear(local.LocalPosition(), {1, 0, 0});
    ExpectNear(local.Position(), {3, 0, 0});  // parent at 5, turned around, x scaled by 2
}

// World values worked out afresh from the local ones, the way the transform composes them.
glm::mat4 FreshMatrix(const Transform& t) {
    // A point is scaled first, then rotated, then moved, because the rightmost factor applies
    // first. The parent's matrix is multiplied on the left for the same reason, and the recursion
    // ends at the transform without a parent.
    glm::mat4 local = glm::translate(glm::mat4(1.0f), t.LocalPosition()) * glm::mat4_cast(t.LocalRotation());
    local = glm::scale(local, t.LocalScale());
    return t.Parent() != nullptr ? FreshMatrix(*t.Parent()) * local : local;
}
glm::quat FreshRotation(const Transform& t) {
    // Normalizes after each product but leaves a top-level rotation as it is. The results are
    // compared with ==, so moving the normalization, or doing it once at the end, could change the
    // last bits and fail the comparison.
    return t.Parent() != nullptr ? glm::normalize(FreshRotation(*t.Parent()) * t.LocalRotation()) : t.LocalRotation();
}
glm::vec3 FreshScale(const Transform& t) {
    // Scales multiply component by component and rotations play no part. With the root at (3, 0.5,
    // 2) and the middle at (2, 2, 2), the middle's combined scale is (6, 1, 4).
    return t.Parent() != nullptr ? FreshScale(*t.Parent()) * t.LocalScale() : t.LocalScale();
}
glm::vec3 FreshPosition(const Transform& t) {
    // The local position goes through the parent's matrix with w = 1, so the parent's translation
    // applies. The transform's own rotation and scale do not enter, as they do not move its own
    // origin.
    return t.Parent() != nullptr ? glm::vec3(FreshMatrix(*t.Parent()) * glm::vec4(t.LocalPosition(), 1.0f))
                                 : t.LocalPosition();
}

// Reads the world values and drops the results. The point is the reading itself: a transform that
// keeps what it computed now holds values that a later change must make out of date.
void ReadWorld(const Transform& t) {
    (void)t.Position();
    (void)t.Rotation();
    (void)t.LossyScale();
    (void)t.LocalToWorldMatrix();
}

// Kept world values must be exactly what composing the local ones gives, whatever was read before a change and
// wherever in the tree the change was made.
TEST_F(TransformTest, KeptWorldValuesFollowEveryChange) {
    // root > mid > (leaf, side); other > under
    struct Tree {
        Transform* root;
        Transform* mid;
        Transform* leaf;
        Transform* side;
        Transform* other;
        Transform* under;
    };
    struct Case {
        const char* name;
        // A plain function pointer, so the lambdas below cannot capture anything and reach the
        // objects only through the tree they are handed. That lets one table serve the new tree
        // built in each round.
        void (*change)(Tree&);
    };
    const Case cases[] = {
        {"root moves",
         [](Tree& t) {
             t.root->SetLocalPosition({1, -2, 3});
         }},
        {"middle turns",
         [](Tree& t) {
             t.mid->SetLocalEulerAngles({10, 70, -5});
         }},
        {"middle turns by a quaternion", [](Tree& t) { t.mid->SetLocalRotation(Math::Euler(0, 0, 40)); }},
        {"middle turns about its axes", [](Tree& t) { t.mid->Rotate(glm::vec3(30, 0, 0)); }},
        {"middle turns about an axis",
         [](Tree& t) {
             t.mid->Rotate({0, 1, 0}, 25);
         }},
        {"root scales",
         [](Tree& t) {
             t.root->SetLocalScale({3, 0.5f, 2});
         }},
        {"leaf placed in the world",
         [](Tree& t) {
             t.leaf->SetPosition({7, 1, -4});
         }},
        {"middle placed in the world",
         [](Tree& t) {
             t.mid->SetPosition({-3, 2, 9});
         }},
        {"middle turned in the world", [](Tree& t) { t.mid->SetRotation(Math::Euler(5, 15, 25)); }},
        {"middle turned in the world by angles",
         [](Tree& t) {
             t.mid->SetEulerAngles({0, 200, 0});
         }},
        {"middle moves under another, world kept", [](Tree& t) { t.mid->SetParent(t.under, true); }},
        {"middle moves under another, local kept", [](Tree& t) { t.mid->SetParent(t.under, false); }},
        {"middle goes to the top level", [](Tree& t) { t.mid->SetParent(nullptr, false); }},
        {"the other tree goes under the leaf", [](Tree& t) { t.other->SetParent(t.leaf, false); }},
        {"middle moves while inactive",
         [](Tree& t) {
             // The local change and the turn of the root both happen while the middle is inactive.
             // Neither may be lost: once it is active again, its world values and those of its
             // children must include both.
             t.mid->GetGameObject().SetActive(false);
             t.mid->SetLocalPosition({0, 5, 0});
             t.root->SetLocalEulerAngles({0, 90, 0});
             t.mid->GetGameObject().SetActive(true);
         }},
        {"root deactivated", [](Tree& t) { t.root->GetGameObject().SetActive(false); }},
        {"the same values written again",
         [](Tree& t) {
             // Writing back what was read must leave every result as it was, even where a setter
             // notices that nothing changed. The root has no parent, so its world position is its
             // local one and the last write is a repeat too.
             t.mid->SetLocalPosition(t.mid->LocalPosition());
             t.mid->SetLocalScale(t.mid->LocalScale());
             t.leaf->SetLocalRotation(t.leaf->LocalRotation());
             t.root->SetPosition(t.root->Position());
         }},
        {"a zero turned negative",
         [](Tree& t) {
             // The tree is built with the root at (2, 0, 1), so only the sign of a zero differs
             // here. -0 compares equal to 0, which makes this the borderline between a change and
             // a repeat; the final comparisons accept either sign.
             t.root->SetLocalPosition({2, -0.0f, 1});
         }},
    };
    // How much has been read before the change. Everything leaves no transform unread, LeafOnly
    // leaves the side branch and the other tree unread, and Nothing makes the first read come
    // after the change. Kept values can go stale differently in each situation.
    enum class Warm { Everything, LeafOnly, Nothing };
    int made = 0;
    for (const Case& c : cases) {
        for (const Warm warm : {Warm::Everything, Warm::LeafOnly, Warm::Nothing}) {
            const char* read = warm == Warm::Everything ? "everything"
                               : warm == Warm::LeafOnly ? "the leaf"
                                                        : "nothing";
            SCOPED_TRACE(std::string(c.name) + ", " + read + " read before");
            // All rounds share one engine and nothing is destroyed between them. The number keeps
            // names distinct, so a failure trace points to a single tree.
            const std::string n = std::to_string(made++);
            Tree tree{};
            tree.root = &Make("Root" + n);
            tree.mid = &Make("Mid" + n, tree.root);
            tree.leaf = &Make("Leaf" + n, tree.mid);
            tree.side = &Make("Side" + n, tree.mid);
            tree.other = &Make("Other" + n);
            tree.under = &Make("Under" + n, tree.other);
            // The starting values mix turns, offsets and scales so that a missed parent shows up
            // in the numbers. The middle's local (0, 1, 2), turned by the root's yaw of 30,
            // becomes (1, 1, 1.73), and adding the root's position gives (3, 1, 2.73).
            tree.root->SetLocalPosition({2, 0, 1});
            tree.root->SetLocalEulerAngles({0, 30, 0});
            tree.mid->SetLocalPosition({0, 1, 2});
            tree.mid->SetLocalScale({2, 2, 2});
            tree.leaf->SetLocalPosition({1, 0, 0});
            tree.leaf->SetLocalEulerAngles({0, 0, 45});
            tree.side->SetLocalScale({1, 3, 1});
            tree.other->SetLocalPosition({-5, 0, 0});
            tree.other->SetLocalEulerAngles({0, -90, 0});
            tree.under->SetLocalPosition({0, 0, 4});
            tree.under->SetLocalScale({0.5f, 1, 1});
            // The pointers name the same six objects after a change of parent, so one list serves
            // both the reads before the change and the checks after it.
            const Transform* all[] = {tree.root, tree.mid, tree.leaf, tree.side, tree.other, tree.under};
            if (warm == Warm::Everything) {
                for (const Transform* t : all) {
                    ReadWorld(*t);
                }
            } else if (warm == Warm::LeafOnly) {
                ReadWorld(*tree.leaf);
            }
            c.change(tree);
            // Checks all six, including those the change should not reach, so both a missed update
            // and a wrongly altered neighbour are caught.
            for (const Transform* t : all) {
                SCOPED_TRACE(t->GetGameObject().Name());
                // Compared without tolerance, so a kept value that is only slightly out of date
                // cannot pass as rounding. It also means the reference functions have to use the
                // same operations in the same order as the transform.
                EXPECT_TRUE(t->LocalToWorldMatrix() == FreshMatrix(*t));
                EXPECT_TRUE(t->Position() == FreshPosition(*t));
                EXPECT_TRUE(t->Rotation() == FreshRotation(*t));
                EXPECT_TRUE(t->LossyScale() == FreshScale(*t));
            }
        }
    }
}

// What counts as a foreign change of an owned transform: a change of its own values by anyone but its owner, or a
// move in the tree by anyone; not the same values again, nor a change above it or beside it.
TEST_F(TransformTest, ChangesToAnOwnedTransformCountUnlessItsOwnerMakesThem) {
    struct Case {
        const char* name;
        void (*change)(Transform& owned, Transform& other);
        bool byOthers;  // counts when anyone else makes it
        bool byOwner;   // counts when the owner makes it
    };
    const Case cases[] = {
        {"moved",
         [](Transform& t, Transform&) {
             t.SetLocalPosition({1, 2, 3});
         },
         true, false},
        {"turned",
         [](Transform& t, Transform&) {
             t.SetLocalEulerAngles({0, 40, 0});
         },
         true, false},
        {"turned about an axis",
         [](Transform& t, Transform&) {
             t.Rotate({1, 0, 0}, 15);
         },
         true, false},
        {"scaled",
         [](Transform& t, Transform&) {
             t.SetLocalScale({2, 2, 2});
         },
         true, false},
        {"placed in the world",
         [](Transform& t, Transform&) {
             t.SetPosition({5, 0, 0});
         },
         true, false},
        {"turned in the world", [](Transform& t, Transform&) { t.SetRotation(Math::Euler(0, 0, 30)); }, true, false},
        {"moved under another", [](Transform& t, Transform& o) { t.SetParent(&o, false); }, true, true},
        {"to the top level", [](Transform& t, Transform&) { t.SetParent(nullptr, true); }, true, true},
        {"the same values again",
         [](Transform& t, Transform&) {
             t.SetLocalPosition(t.LocalPosition());
             t.SetLocalRotation(t.LocalRotation());
             t.SetLocalScale(t.LocalScale());
         },
         false, false},
        {"its parent turned",
         [](Transform& t, Transform&) {
             // The world values of the owned transform change here but its local ones do not, and
             // only local values and its place in the tree are counted.
             t.Parent()->SetLocalEulerAngles({0, 90, 0});
         },
         false, false},
        {"another moved",
         [](Transform&, Transform& o) {
             o.SetLocalPosition({0, 9, 0});
         },
         false, false},
        {"taken by another owner",
         [](Transform& t, Transform&) {
             // An owner is identified by address, not by value: this one and the first owner both
             // hold 0. Being static gives it an address that outlives the call of the lambda.
             static const int next = 0;
             t.SetLocalOwner(&next);
         },
         true, true},
    };
    int made = 0;
    const int owner = 0;
    for (const Case& c : cases) {
        for (const bool byOwner : {false, true}) {
            SCOPED_TRACE(std::string(c.name) + (byOwner ? ", by the owner" : ", by another"));
            const std::string n = std::to_string(made++);
            Transform& parent = Make("Parent" + n);
            Transform& owned = Make("Owned" + n, &parent);
            Transform& other = Make("Other" + n);
            // Positioned before it gets an owner, and both steps come before the counter is read,
            // so the setup does not count towards the result.
            owned.SetLocalPosition({0, 1, 0});
            owned.SetLocalOwner(&owner);
            // The counter is shared by all transforms and runs on from round to round, so only the
            // difference from this reading means anything.
            const std::uint64_t before = Transform::ForeignChangeCount();
            if (byOwner) {
                // Marks writes as the owner's for as long as it lives. It needs a name: an unnamed
                // temporary would be destroyed at the end of its own statement, before the change
                // is made.
                const Transform::OwnerWrites writes(&owner);
                c.change(owned, other);
            } else {
                c.change(owned, other);
            }
            // Asks only whether the counter moved, not by how much. For "moved", a change by
            // another must move it and one by the owner must not; for "moved under another", both
            // must.
            EXPECT_EQ(Transform::ForeignChangeCount() != before, byOwner ? c.byOwner : c.byOthers);
        }
    }
}

TEST(MathRotationTest, EulerFollowsTheEngineConvention) {
    ExpectNear(Math::Euler(0, 90, 0) * glm::vec3(0, 0, 1), {1, 0, 0});   // a positive yaw turns +Z to +X
    ExpectNear(Math::Euler(90, 0, 0) * glm::vec3(0, 0, 1), {0, -1, 0});  // a positive pitch looks down
    ExpectNear(Math::Euler(0, 0, 90) * glm::vec3(1, 0, 0), {0, 1, 0});
    // Z first, then X, then Y.
    glm::quat composed = Math::Euler(0, 30, 0) * Math::Euler(20, 0, 0) * Math::Euler(0, 0, 10);
    // Quaternion products apply from right to left, so the roll of 10 stands last and acts first.
    // The arguments stay in the order X, Y, Z, which is not the order in which the turns are
    // applied.
    EXPECT_TRUE(Math::Equal(Math::Euler(20, 30, 10), composed));
}

TEST(MathRotationTest, EulerAnglesRoundTripIntoZeroTo360) {
    struct Case {
        glm::vec3 in;
        glm::vec3 out;
    };
    // Angles come back in [0, 360), so -145 becomes 215. A pitch of 180 comes back as (0, 180,
    // 180), which is the same orientation: half a turn about Z followed by half a turn about Y
    // equals half a turn about X.
    const Case cases[] = {
        {{0, 0, 0}, {0, 0, 0}},       {{40, -145, 0}, {40, 215, 0}}, {{-10, 0, 0}, {350, 0, 0}},
        {{10, 20, 30}, {10, 20, 30}}, {{0, 0, -90}, {0, 0, 270}},    {{89, 45, 0}, {89, 45, 0}},
        {{90, 30, 0}, {90, 30, 0}},   {{270, 0, 0}, {270, 0, 0}},    {{0, 360, 0}, {0, 0, 0}},
        {{180, 0, 0}, {0, 180, 180}},
    };
    for (const Case& c : cases) {
        glm::vec3 angles = Math::EulerAngles(Math::Euler(c.in));
        ExpectAnglesNear(angles, c.out);
        for (int i = 0; i < 3; ++i) {
            // Needs its own check, because the comparison on the circle above would accept 360 in
            // place of 0, or -10 in place of 350.
            EXPECT_GE(angles[i], 0.0f);
            EXPECT_LT(angles[i], 360.0f);
        }
        // A quaternion and its negative are the same rotation, and the trip through angles may
        // return either. A yaw of 360 has w = cos(180) = -1, while the 0 it comes back as has w =
        // 1.
        EXPECT_TRUE(Math::Equal(Math::Euler(angles), Math::Euler(c.in)) ||
                    Math::Equal(-Math::Euler(angles), Math::Euler(c.in)));
    }
}

TEST(MathRotationTest, LookRotationAndAngleAxis) {
    ExpectNear(Math::LookRotation({1, 0, 0}) * glm::vec3(0, 0, 1), {1, 0, 0});
    ExpectNear(Math::LookRotation({1, 0, 0}) * glm::vec3(0, 1, 0), {0, 1, 0});
    // The direction has length 3 and the rotated vector still has length 1, so callers need not
    // normalize what they pass in.
    ExpectNear(Math::LookRotation({0, 0, -3}) * glm::vec3(0, 0, 1), {0, 0, -1});
    ExpectNear(Math::LookRotation({0, 1, 0}) * glm::vec3(0, 0, 1), {0, 1, 0});  // up parallel to forward
    // A zero direction points nowhere and gives the identity. The glm::quat constructor takes w
    // first, so (1, 0, 0, 0) is no rotation.
    EXPECT_TRUE(Math::Equal(Math::LookRotation({0, 0, 0}), glm::quat(1, 0, 0, 0)));
    ExpectNear(Math::AngleAxis(90, {0, 1, 0}) * glm::vec3(0, 0, 1), {1, 0, 0});
    ExpectNear(Math::LookRotation({1, 0, 1}) * glm::vec3(0, 0, 1), glm::normalize(glm::vec3(1, 0, 1)));
}

TEST_F(TransformTest, RotateTurnsAboutOwnAxes) {
    Transform& t = Make("T");
    t.Rotate(glm::vec3(0, 90, 0));
    ExpectNear(t.Forward(), {1, 0, 0});
    // Turns add up: the second 90 brings the yaw to 180, so forward goes from +X on to -Z.
    t.Rotate(glm::vec3(0, 90, 0));
    ExpectNear(t.Forward(), {0, 0, -1});
    Transform& tipped = Make("Tipped");
    tipped.SetLocalEulerAngles({0, 90, 0});
    // Forward lies along +X at this point, so a turn about the world's X would leave it where it
    // is. Only a turn about the object's own X can lift it.
    tipped.Rotate(glm::vec3(-90, 0, 0));  // tips about its own X: forward goes up
    ExpectNear(tipped.Forward(), {0, 1, 0});
    Transform& axis = Make("Axis");
    axis.SetLocalEulerAngles({0, 90, 0});
    // The axis is read in the object's own space as well. Taken as world X it would coincide with
    // forward and change nothing, but as the object's own X a positive 90 tips forward straight
    // down.
    axis.Rotate(glm::vec3(1, 0, 0), 90);  // own X is world -Z here
    ExpectNear(axis.Forward(), {0, -1, 0});
}

}  // namespace
}  // namespace fen
