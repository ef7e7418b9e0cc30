// The characters: a template per template path of the hero, soldier and enemy tables, a controller and four clips
// per side and sort, the shared low-poly part meshes and the projectiles. Bone names come from CharacterPaths.h.

#include <algorithm>
#include <cmath>
#include <functional>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "Output.h"
#include "battle/units/CharacterPaths.h"

namespace fen::worldgen {

namespace {

namespace paths = fen::characterpaths;
using meshgen::Box;
using meshgen::Cylinder;
using meshgen::Sphere;

// Chooses the skeleton, the collision box and the set of animated bones. RestPose, AddClips and
// Character each branch on it, so a new build needs a case in all three.
enum class Build { Foot, Mounted, Catapult };

// How a sort looks and swings.
struct SortDesc {
    // Compared with "Enemy" and also pasted into paths and material names, so its spelling
    // matters.
    std::string side;  // "Defender" or "Enemy"
    std::string sort;
    Build build = Build::Foot;
    // A path from CharacterPaths.h; only its last segment becomes a node name, through Holder.
    std::string holder;   // empty: no weapon holder
    std::string weapon;   // the weapon mesh's name
    bool ranged = false;  // shoots or casts: its melee box is only the weapon's own size
    bool leftHand = false;
    std::string spare;    // an inactive second weapon, or none
    // A fraction and not a percentage: a window from 30 to 45 percent is stored as 0.15.
    float window = 0.0f;  // the narrowest hit window, in parts of the clip
    float reach = 0.0f;   // the sort's largest attack range
};

constexpr float kShoulderY = 1.5f;
// Used twice: Humanoid hangs the hand this far below the arm's pivot, and WeaponLength subtracts
// it from the distance a weapon has to cover.
constexpr float kArmLength = 0.58f;
// Follows from the 0.7 depth of the foot box in Character; a thinner box there needs a smaller
// value here.
constexpr float kFoeHalfDepth = 0.35f;  // half the depth of the smallest character box
constexpr float kMountedShoulderY = 2.1f;
// Pitches are degrees about x, counted from an arm hanging straight down, so 0 is at rest and -90
// is level.
constexpr float kFootPitch = -90.0f;     // arm straight ahead
constexpr float kMountedPitch = -60.0f;  // arm ahead and down, to reach foes on foot

// Has no file extension, because the Animator component refers to it this way and AddClips adds
// ".controller" for the file. AddCharacters also uses it as the key that makes a side and sort
// share one set of clips.
std::string ControllerPath(const SortDesc& s) {
    return "Animator/" + s.side + "_" + s.sort;
}
// The clip lambda in AddClips spells out the same folder, so a change here must be made there too,
// or the controller would point at clips that are not written.
std::string ClipFolder(const SortDesc& s) {
    return "Animation/Character/" + s.side + "_" + s.sort + "/";
}

// The clip length: one frame and a half at 30 frames a second must fit inside the narrowest window.
float AttackLength(float window) {
    // A frame and a half is 0.05 s. For a window of 0.085 the share must fall below 0.0765: 0.6 s
    // gives 0.083 and 0.65 s gives 0.0769, so the loop stops at 0.7 s. A window of 0.1 passes at
    // once with 0.6 s. The window must be above zero, since the test could never fail otherwise.
    float length = 0.6f;
    while ((1.0f / 30.0f) * 1.5f / length >= window * 0.9f) {
        length += 0.05f;
    }
    // Adding 0.05 repeatedly gathers float error; rounding to hundredths keeps the written length
    // tidy.
    return std::round(length * 100.0f) / 100.0f;
}

float WeaponLength(const SortDesc& s) {
    // The least length that looks right for the mesh, whatever the sort's reach.
    const float visual = s.weapon == "Sword" || s.weapon == "Axe" ? 0.8f : s.weapon == "Greatsword" ? 1.2f : 0.7f;
    if (s.ranged || s.build == Build::Catapult) {
        return visual;
    }
    // The tip must pass the near face of a foe standing at the sort's reach.
    const float need = s.reach - kFoeHalfDepth + 0.25f;
    // A mounted arm points 60 degrees up from hanging, so only sin 60 = 0.866 of its length goes
    // forward. For a reach of 2, need is 1.9: on foot the weapon becomes 1.9 - 0.58 = 1.32,
    // mounted 1.9 / 0.866 - 0.58 = 1.61.
    const float along = s.build == Build::Mounted ? need / std::sin(glm::radians(-kMountedPitch)) : need;
    // A short reach never makes the weapon smaller than its visual length.
    return std::max(visual, along - kArmLength);
}

// Position and rotation are written only when they differ from zero, and a node with neither gets
// no transform at all. Callers that need a scale add the transform themselves.
Json Node(const std::string& name, glm::vec3 position = glm::vec3(0.0f), glm::vec3 euler = glm::vec3(0.0f)) {
    Json node;
    node["name"] = name;
    if (position != glm::vec3(0.0f) || euler != glm::vec3(0.0f)) {
        node["transform"] = Json::object();
        if (position != glm::vec3(0.0f)) {
            node["transform"]["position"] = Vec(position);
        }
        if (euler != glm::vec3(0.0f)) {
            node["transform"]["rotation"] = Vec(euler);
        }
    }
    return node;
}

// Takes bare names and adds the folders. They must match the names AddPartMeshes registers, or for
// capes the materials AddCharacters adds.
Json MeshPart(const std::string& mesh, const std::string& material) {
    return {{"type", "MeshRenderer"},
            {"mesh", "Character/Mesh/" + mesh},
            {"materials", {"Character/Material/" + material}}};
}

// The child is taken by value, so it must be complete before it is attached: later changes to the
// caller's variable do not reach the tree. That is why the builders here work from the leaves to
// the root. The returned reference points into the parent's list, and another append to that list
// may move it.
Json& Child(Json& parent, Json child) {
    parent["children"].push_back(std::move(child));
    return parent["children"].back();
}

// A weapon below its holder: the mesh and its trigger box, reaching down the holder's -y (bows along its z).
Json Weapon(const std::string& name, const std::string& mesh, float length, bool active) {
    Json node = Node(name);
    // Written only for the inactive spare; an active weapon leaves the key out.
    if (!active) {
        node["active"] = false;
    }
    const bool bow = mesh == "Bow" || mesh == "Crossbow";
    // The mesh and the box are both one unit long, so a single scale on the node stretches them
    // together. With length 1.32 the box runs from the holder down to -1.32. Bows keep their
    // modelled size.
    const glm::vec3 scale = bow ? glm::vec3(1.0f) : glm::vec3(1.0f, length, 1.0f);
    if (!bow) {
        node["transform"] = {{"scale", Vec(scale)}};
    }
    // Half a unit down puts the box's upper end at the holder, so that scaling moves only the far
    // end.
    const glm::vec3 center = bow ? glm::vec3(0, 0, 0) : glm::vec3(0, -0.5f, 0);
    const glm::vec3 size = bow ? glm::vec3(0.12f, 0.2f, 1.1f) : glm::vec3(0.16f, 1.0f, 0.16f);
    node["components"] =
        Json::array({MeshPart(mesh, mesh == "Orb" ? "Gold" : "Metal"),
                     {{"type", "BoxCollider"}, {"center", Vec(center)}, {"size", Vec(size)}, {"isTrigger", true}}});
    return node;
}

// Material fields hold full names such as "Defender_Cloth", and head names a mesh that also serves
// as the node's name. An empty head or cape leaves that part out.
struct Outfit {
    std::string cloth;  // body material
    std::string trim;
    std::string head;  // headgear mesh, or none
    std::string cape;  // cape material, or none
};

using Dress = std::function<void(Json& hand)>;

// Legs, hips, spine, head and arms under body; each hand is dressed before it is placed.
void Humanoid(Json& body, const Outfit& look, bool seated, const Dress& dressL, const Dress& dressR) {
    // The standing height equals the leg mesh's extent of 0.95 below its pivot, which puts the
    // soles on the ground at y = 0. Seated, the pelvis is lifted 0.6 and moved slightly back.
    Json pelvis = Node("Pelvis", {0, seated ? 1.55f : 0.95f, seated ? -0.05f : 0.0f});
    pelvis["components"] = Json::array({MeshPart("Hips", look.trim)});
    for (const auto& [name, x] : {std::pair{"Leg_L", -0.12f}, std::pair{"Leg_R", 0.12f}}) {
        // The seated angles are repeated in RestPose, which must give the same ones, as the clips
        // start from there.
        Json leg = Node(name, {x, 0, 0}, seated ? glm::vec3(-20, 0, x < 0 ? -25 : 25) : glm::vec3(0.0f));
        leg["components"] = Json::array({MeshPart("Leg", "Leather")});
        Child(pelvis, leg);
    }
    Json spine = Node("Spine", {0, 0.1f, 0});
    spine["components"] = Json::array({MeshPart("Torso", look.cloth)});
    Json head = Node("Head", {0, 0.55f, 0});
    head["components"] = Json::array({MeshPart("Head", "Skin")});
    if (!look.head.empty()) {
        Json gear = Node(look.head);
        gear["components"] = Json::array({MeshPart(look.head, look.head == "Crown" ? "Gold" : "Metal")});
        Child(head, gear);
    }
    Child(spine, head);
    if (!look.cape.empty()) {
        Json cape = Node("Cape", {0, 0.5f, -0.16f});
        cape["components"] = Json::array({MeshPart("Cape", look.cape)});
        Child(spine, cape);
    }
    for (const auto& [name, x] : {std::pair{"Arm_L", -0.3f}, std::pair{"Arm_R", 0.3f}}) {
        // The sign of x tells left from right throughout this loop: it picks the outward tilt, the
        // hand's suffix and which dressing function runs. RestPose repeats the 6 degree tilt.
        Json arm = Node(name, {x, 0.45f, 0}, {0, 0, x < 0 ? -6.0f : 6.0f});
        arm["components"] = Json::array({MeshPart("Arm", look.cloth)});
        // Placed at the arm's far end, so turning the arm carries the hand and everything in it.
        Json hand = Node(std::string("Hand_") + (x < 0 ? "L" : "R"), {0, -kArmLength, 0});
        hand["components"] = Json::array({MeshPart("Hand", "Skin")});
        (x < 0 ? dressL : dressR)(hand);
        Child(arm, hand);
        // The arms hang from the spine and not from the pelvis, so a leaning torso takes the arms
        // and the weapon along.
        Child(spine, arm);
    }
    Child(pelvis, spine);
    Child(body, pelvis);
}

// Keeps the part after the last slash, so "A/B/C" gives "C". Without a slash, npos + 1 wraps to 0
// and the whole string is kept.
Json Holder(const std::string& path) {
    return Node(path.substr(path.rfind('/') + 1));
}

// Rest pose of each animated bone, and the clips' keys from it.
struct Pose {
    // Keyed by the bone's path below the template's root, with rotations in degrees. The map is
    // sorted, so the curves come out in the same order on each run.
    std::map<std::string, glm::vec3> bones;
};

// Keys are written in the order given, so callers list them by rising time.
Json Curve(const std::string& path, const std::vector<std::pair<float, glm::vec3>>& keys) {
    Json curve = {{"path", path}, {"property", "rotation"}, {"keys", Json::array()}};
    for (const auto& [time, value] : keys) {
        curve["keys"].push_back({{"time", Round(time)}, {"value", Vec(value)}});
    }
    return curve;
}

// One clip: every animated bone gets a curve, so a state change never leaves a bone where another clip put it.
Json Clip(float length, bool loop, const Pose& rest,
          const std::map<std::string, std::vector<std::pair<float, glm::vec3>>>& moves) {
    Json clip = {{"length", Round(length)}, {"wrap", loop ? "loop" : "once"}, {"curves", Json::array()}};
    // The loop runs over the rest pose and not over the moves: a bone without a move gets a single
    // key at time 0 holding its rest rotation, while a move for a bone missing from the rest pose
    // is dropped silently. A newly animated bone must therefore be added to RestPose first.
    for (const auto& [bone, value] : rest.bones) {
        const auto move = moves.find(bone);
        clip["curves"].push_back(
            Curve(bone, move != moves.end() ? move->second : std::vector<std::pair<float, glm::vec3>>{{0.0f, value}}));
    }
    return clip;
}

// These spell out the nesting that Humanoid builds. Renaming or moving a node there means changing
// these paths as well.
const std::string kSpine = "Body/Pelvis/Spine";
const std::string kHead = "Body/Pelvis/Spine/Head";
const std::string kLegL = "Body/Pelvis/Leg_L";
const std::string kLegR = "Body/Pelvis/Leg_R";

// Must repeat the rotations the templates are built with in Humanoid and Character. A difference
// would make a character jump as soon as its first clip plays.
Pose RestPose(const SortDesc& s) {
    Pose pose;
    // Present for all builds, since an enemy's Die clip turns this node.
    pose.bones["Body"] = glm::vec3(0.0f);
    if (s.build == Build::Catapult) {
        pose.bones[std::string(paths::kPelvis)] = glm::vec3(0.0f);
        pose.bones[std::string(paths::kCatapultArm)] = {10, 0, 0};
        return pose;
    }
    pose.bones[kSpine] = glm::vec3(0.0f);
    pose.bones[kHead] = glm::vec3(0.0f);
    pose.bones[std::string(paths::kArmLeft)] = {0, 0, -6};
    pose.bones[std::string(paths::kArmRight)] = {0, 0, 6};
    const bool seated = s.build == Build::Mounted;
    pose.bones[kLegL] = seated ? glm::vec3(-20, 0, -25) : glm::vec3(0.0f);
    pose.bones[kLegR] = seated ? glm::vec3(-20, 0, 25) : glm::vec3(0.0f);
    // Only riders have these nodes; listing them for a foot sort would write curves for bones its
    // template lacks.
    if (seated) {
        pose.bones["Mount"] = glm::vec3(0.0f);
        pose.bones[std::string(paths::kCavalryHip)] = glm::vec3(0.0f);
    }
    return pose;
}

// Writes the four clips and the controller for one side and sort. AddCharacters calls it once for
// each controller path, however many templates share it.
void AddClips(const SortDesc& s, Output& out) {
    const Pose rest = RestPose(s);
    const std::string folder = ClipFolder(s);
    const float attack = AttackLength(s.window);
    const bool enemy = s.side == "Enemy";
    using Keys = std::map<std::string, std::vector<std::pair<float, glm::vec3>>>;
    // Uses at, which throws for a bone missing from the rest pose, so a misspelt path stops the
    // build here.
    const auto r = [&](const std::string& bone) { return rest.bones.at(bone); };
    Keys idle, run, hit, die;
    // A catapult has neither spine nor limbs to move. It rocks its frame to drive, throws by
    // turning the arm from 10 to 130 degrees, and tips over sideways to die.
    if (s.build == Build::Catapult) {
        const std::string pelvis(paths::kPelvis), arm(paths::kCatapultArm);
        idle[arm] = {{0, r(arm)}};
        run[pelvis] = {{0, {0, 0, 0}}, {0.3f, {2, 0, 0}}, {0.6f, {0, 0, 0}}};
        // With a 0.7 s clip the arm is up at 0.105 s, stays there until 0.56 s and is back at rest
        // at the end.
        hit[arm] = {{0, r(arm)}, {0.15f * attack, {130, 0, 0}}, {0.8f * attack, {130, 0, 0}}, {attack, r(arm)}};
        die[pelvis] = {{0, {0, 0, 0}}, {0.6f, {0, 0, 25}}};
        die[arm] = {{0, r(arm)}, {0.6f, {-20, 0, 0}}};
    } else {
        const std::string armL(paths::kArmLeft), armR(paths::kArmRight);
        // Both looping clips end on the pose they begin with, at exactly their length, so there is
        // no jump where they repeat.
        idle[kSpine] = {{0, {0, 0, 0}}, {0.6f, {2, 0, 0}}, {1.2f, {0, 0, 0}}};
        idle[armL] = {{0, r(armL)}, {0.6f, r(armL) + glm::vec3(3, 0, -2)}, {1.2f, r(armL)}};
        idle[armR] = {{0, r(armR)}, {0.6f, r(armR) + glm::vec3(3, 0, 2)}, {1.2f, r(armR)}};
        if (s.build == Build::Mounted) {
            const std::string hip(paths::kCavalryHip);
            // The rider's own legs stay in the seated rest pose; the gallop comes from rocking the
            // horse about its hip.
            run[hip] = {{0, {-4, 0, 0}}, {0.3f, {4, 0, 0}}, {0.6f, {-4, 0, 0}}};
            run[kSpine] = {{0, {8, 0, 0}}, {0.3f, {4, 0, 0}}, {0.6f, {8, 0, 0}}};
        } else {
            // The legs swing in opposite phase, and each arm below starts opposite to the leg on
            // its own side.
            run[kLegL] = {{0, {30, 0, 0}}, {0.3f, {-30, 0, 0}}, {0.6f, {30, 0, 0}}};
            run[kLegR] = {{0, {-30, 0, 0}}, {0.3f, {30, 0, 0}}, {0.6f, {-30, 0, 0}}};
            // A single key holds the forward lean for the whole clip.
            run[kSpine] = {{0, {8, 0, 0}}};
        }
        run[armL] = {{0, r(armL) + glm::vec3(-25, 0, 0)},
                     {0.3f, r(armL) + glm::vec3(25, 0, 0)},
                     {0.6f, r(armL) + glm::vec3(-25, 0, 0)}};
        run[armR] = {{0, r(armR) + glm::vec3(25, 0, 0)},
                     {0.3f, r(armR) + glm::vec3(-25, 0, 0)},
                     {0.6f, r(armR) + glm::vec3(25, 0, 0)}};
        // The weapon arm comes up to point ahead by 15 % and holds there until 80 %.
        const std::string swing = s.leftHand ? armL : armR;
        const std::string other = s.leftHand ? armR : armL;
        const float pitch = s.build == Build::Mounted ? kMountedPitch : kFootPitch;
        // In a 0.6 s clip the arm is up at 0.09 s and held until 0.48 s. The hit windows of the
        // foot and mounted sorts in the tables lie between 17 and 80 percent, inside this hold, so
        // the weapon is already extended when a window opens. Widening a window beyond 15 to 80
        // percent needs these keys moved. The held pose drops the 6 degree sideways tilt, so the
        // arm points straight ahead.
        hit[swing] = {
            {0, r(swing)}, {0.15f * attack, {pitch, 0, 0}}, {0.8f * attack, {pitch, 0, 0}}, {attack, r(swing)}};
        // The free arm rises by 70 degrees for ranged sorts and swings back by 20 for the others.
        // The angle is added to the rest pose, so the sideways tilt remains.
        hit[other] = {{0, r(other)},
                      {0.15f * attack, r(other) + glm::vec3(s.ranged ? -70 : 20, 0, 0)},
                      {0.8f * attack, r(other) + glm::vec3(s.ranged ? -70 : 20, 0, 0)},
                      {attack, r(other)}};
        hit[kSpine] = {{0, {0, 0, 0}}, {0.15f * attack, {8, 0, 0}}, {0.8f * attack, {8, 0, 0}}, {attack, {0, 0, 0}}};
        // The head's 25 degrees come on top of the spine's 30, because the head is a child of the
        // spine.
        die[kSpine] = {{0, {0, 0, 0}}, {0.6f, {30, 0, 0}}};
        die[kHead] = {{0, {0, 0, 0}}, {0.6f, {25, 0, 0}}};
        die[armL] = {{0, r(armL)}, {0.6f, r(armL) + glm::vec3(20, 0, 0)}};
        die[armR] = {{0, r(armR)}, {0.6f, r(armR) + glm::vec3(20, 0, 0)}};
        // The horse is not below Body, so the fall keyed on Body does not move it; it needs a roll
        // of its own.
        if (s.build == Build::Mounted && enemy) {
            die["Mount"] = {{0, {0, 0, 0}}, {0.6f, {0, 0, 80}}};
        }
    }
    // The player's fall is turned on the root by the unit's death; an enemy falls by its clip.
    if (enemy) {
        die["Body"] = {{0, {0, 0, 0}}, {0.6f, {-90, 0, 0}}};
    }
    // Lengths have to cover the last key. Die is longer than its keys, which end at 0.6 s, so the
    // fallen pose is held for the final 0.2 s.
    out.Add(folder + "Idle.anim", Bytes(Clip(1.2f, true, rest, idle)));
    out.Add(folder + "Run.anim", Bytes(Clip(0.6f, true, rest, run)));
    out.Add(folder + "Attack.anim", Bytes(Clip(attack, false, rest, hit)));
    out.Add(folder + "Die.anim", Bytes(Clip(0.8f, false, rest, die)));

    const auto clip = [&](const char* name) { return "Animation/Character/" + s.side + "_" + s.sort + "/" + name; };
    // Each transition tests IsRun. With exit set it also waits for the end of the clip, which is
    // what lets an attack finish before the character runs or idles again.
    const auto transition = [](const char* from, const char* to, bool running, bool exit) {
        Json t = {{"from", from}, {"to", to}};
        if (exit) {
            t["exitTime"] = 1;
        }
        t["conditions"] = Json::array({{{"parameter", "IsRun"}, {"equals", running}}});
        return t;
    };
    // State names, parameter names and transition ends are matched as text, so a rename has to be
    // made in all of them. No transition leads into Attack or Die, so changing IsRun alone never
    // starts them, and none leads out of Die, so changing it does not end that state either.
    Json controller = {
        {"parameters", Json::array({{{"name", "IsRun"}, {"type", "bool"}, {"default", false}},
                                    {{"name", "AttackSpeed"}, {"type", "float"}, {"default", 1}},
                                    {{"name", "MoveAniSpeed"}, {"type", "float"}, {"default", 1}},
                                    {{"name", "AttackBlend"}, {"type", "float"}, {"default", 0}}})},
        {"defaultState", "Idle"},
        {"states", Json::array({{{"name", "Idle"}, {"clip", clip("Idle")}, {"loop", true}, {"speed", 1}},
                                {{"name", "Run"},
                                 {"clip", clip("Run")},
                                 {"loop", true},
                                 {"speed", 1},
                                 {"speedParameter", "MoveAniSpeed"}},
                                {{"name", "Attack"},
                                 {"clip", clip("Attack")},
                                 {"loop", false},
                                 {"speed", 1},
                                 {"speedParameter", "AttackSpeed"}},
                                {{"name", "Die"}, {"clip", clip("Die")}, {"loop", false}, {"speed", 1}}})},
        {"transitions",
         Json::array({transition("Idle", "Run", true, false), transition("Run", "Idle", false, false),
                      transition("Attack", "Run", true, true), transition("Attack", "Idle", false, true)})}};
    out.Add(ControllerPath(s) + ".controller", Bytes(controller));
}

// Builds one template: a root with animator, trigger box and navigation agent, the animated Body
// below it and, for riders, the Mount beside it. The node names have to agree with the bone paths
// in RestPose, because the clips find their bones by path.
Json Character(const std::string& name, const SortDesc& s, const Outfit& look, float speed) {
    Json root = Node(name);
    const bool mounted = s.build == Build::Mounted;
    // Width, height and depth. The foot box's depth is the source of kFoeHalfDepth, and the height
    // is reused for the agent.
    const glm::vec3 box = s.build == Build::Catapult ? glm::vec3(1.6f, 1.6f, 2.2f)
                          : mounted                  ? glm::vec3(0.9f, 2.5f, 2.0f)
                                                     : glm::vec3(0.7f, 1.8f, 0.7f);
    // The box's centre is at half its height, so its underside rests on the ground at the root's
    // origin.
    root["components"] = Json::array(
        {{{"type", "Animator"}, {"controller", ControllerPath(s)}, {"speed", 1}, {"enabled", true}},
         {{"type", "BoxCollider"}, {"center", Vec({0, box.y / 2, 0})}, {"size", Vec(box)}, {"isTrigger", true}},
         {{"type", "NavMeshAgent"},
          {"speed", Round(speed)},
          {"acceleration", 50},
          {"angularSpeed", 0},
          {"stoppingDistance", 0},
          {"radius", mounted || s.build == Build::Catapult ? 0.6 : 0.4},
          {"height", Round(box.y)},
          {"autoBraking", true},
          {"obstacleAvoidanceType", 4}}});
    Json body = Node("Body");
    const float length = WeaponLength(s);
    if (s.build == Build::Catapult) {
        // Half a unit up puts the wheels on the ground: they sit 0.2 below the frame's origin and
        // have a radius of 0.3.
        Json pelvis = Node("Pelvis", {0, 0.5f, 0});
        pelvis["components"] = Json::array({MeshPart("CatapultFrame", "Wood")});
        // The pivot shares z = 0.3 with the frame's two posts. The 10 degrees must equal the arm's
        // rest rotation in RestPose.
        Json arm = Node("Arm", {0, 0.35f, 0.3f}, {10, 0, 0});
        arm["components"] = Json::array({MeshPart("CatapultArm", "Wood")});
        // At the same -1.6 as the cup of the CatapultArm mesh, so the stone stays in the cup while
        // the arm turns.
        Json bucket = Node("Bucket", {0, 0, -1.6f});
        Json holder = Holder(s.holder);
        Json stone = Node("Stone");
        stone["components"] = Json::array({MeshPart("Stone", "Rock")});
        Child(holder, stone);
        Child(bucket, holder);
        Child(arm, bucket);
        Child(pelvis, arm);
        Child(body, pelvis);
        Child(root, body);
        // Returns early, as everything below dresses a humanoid.
        return root;
    }
    // Captures by reference, which holds because Humanoid calls it before this function returns.
    const Dress dressWeapon = [&](Json& hand) {
        if (!s.holder.empty()) {
            Json holder = Holder(s.holder);
            Child(holder, Weapon(s.weapon, s.weapon, length, true));
            if (!s.spare.empty()) {
                // The spare hangs from the same holder with the same length, so swapping the two
                // keeps the reach.
                Child(holder, Weapon(s.spare, s.spare, length, false));
            }
            Child(hand, holder);
        } else if (!s.weapon.empty()) {
            // A staff is carried, not wielded: no holder, nothing to strike with.
            Json staff = Node(s.weapon);
            // The Staff mesh is centred on its origin, unlike the weapons that hang from a holder.
            // Scaled to 1.5 and raised by 0.6 it runs from 0.15 below the hand to 1.35 above it.
            staff["transform"] = {{"position", Vec({0, 0.6f, 0})}, {"scale", Vec({1, 1.5f, 1})}};
            staff["components"] = Json::array({MeshPart(s.weapon, "Wood")});
            Child(hand, staff);
        }
    };
    // Chosen by the sort's name and not by a table column, so another sort with a shield has to be
    // added here.
    const bool shielded = s.sort == "SHIELD_INFANTRY" || s.sort == "HERO_PENTAD";
    const Dress dressShield = [&](Json& hand) {
        if (shielded) {
            Json shield = Node("Shield", {0, -0.05f, 0.12f});
            shield["components"] = Json::array({MeshPart("Shield", look.trim)});
            Child(hand, shield);
        }
    };
    const Dress nothing = [](Json&) {};
    // A left-handed sort leaves the right hand empty, and dressShield is not used for it.
    if (s.leftHand) {
        Humanoid(body, look, mounted, dressWeapon, nothing);
    } else {
        Humanoid(body, look, mounted, dressShield, dressWeapon);
    }
    Child(root, body);
    if (mounted) {
        Json mount = Node("Mount");
        // The horse's legs end 1.05 below this node, so the hooves touch the ground. The shift of
        // -0.55 centres the barrel, which is modelled 0.55 ahead of the hip, under the rider.
        Json hip = Node("Hip", {0, 1.05f, -0.55f});
        hip["components"] = Json::array({MeshPart("Horse", "Horse")});
        Child(mount, hip);
        // Attached to the root so that the rider's Body and the horse can be animated apart.
        Child(root, mount);
    }
    return root;
}

// Registers the meshes and the fixed materials that the templates refer to by name. Each part is
// modelled around its joint: limbs hang down from the origin and the torso rises from it, so a
// bone's rotation turns the part at the right end. Moving a part's origin therefore also changes
// how it swings.
void AddPartMeshes(Output& out) {
    const auto one = [&](const std::string& name, MeshBuilder builder) {
        out.AddMesh("Character/Mesh/" + name, builder.mesh);
    };
    one("Hips", MeshBuilder().Add(Box({0.42f, 0.22f, 0.26f}), {0, 0, 0}));
    // The foot's underside is at -0.95, the pelvis height Humanoid uses for a standing figure.
    one("Leg",
        MeshBuilder().Add(Box({0.16f, 0.9f, 0.18f}), {0, -0.45f, 0}).Add(Box({0.18f, 0.1f, 0.28f}), {0, -0.9f, 0.05f}));
    one("Torso", MeshBuilder().Add(Box({0.46f, 0.52f, 0.28f}), {0, 0.26f, 0}));
    one("Head", MeshBuilder().Add(Sphere(0.15f, 8, 5), {0, 0.15f, 0}));
    one("Helmet", MeshBuilder().Add(Sphere(0.17f, 8, 5), {0, 0.2f, 0}, {}, {1, 0.7f, 1}));
    one("Hood", MeshBuilder().Add(Sphere(0.18f, 8, 5), {0, 0.17f, -0.02f}, {}, {1, 1.05f, 1}));
    one("Crown", MeshBuilder().Add(Cylinder(0.14f, 0.1f, 8), {0, 0.3f, 0}));
    one("Cape", MeshBuilder().Add(Box({0.5f, 1.0f, 0.04f}), {0, -0.5f, 0}, {8, 0, 0}));
    // Ends at -0.56, just short of the hand's pivot at -0.58; the hand's box closes the gap.
    one("Arm", MeshBuilder().Add(Box({0.12f, 0.56f, 0.12f}), {0, -0.28f, 0}));
    one("Hand", MeshBuilder().Add(Box({0.1f, 0.1f, 0.1f}), {0, -0.04f, 0}));
    // Weapons a unit long down -y (the node's scale gives the length), bows along z.
    one("Sword",
        MeshBuilder().Add(Box({0.06f, 0.8f, 0.02f}), {0, -0.55f, 0}).Add(Box({0.22f, 0.04f, 0.05f}), {0, -0.12f, 0}));
    one("Axe",
        MeshBuilder().Add(Box({0.05f, 1.0f, 0.05f}), {0, -0.5f, 0}).Add(Box({0.04f, 0.2f, 0.22f}), {0, -0.88f, 0.1f}));
    one("Greatsword",
        MeshBuilder().Add(Box({0.09f, 0.85f, 0.025f}), {0, -0.55f, 0}).Add(Box({0.3f, 0.05f, 0.06f}), {0, -0.12f, 0}));
    one("Spear", MeshBuilder()
                     .Add(Cylinder(0.025f, 1.0f, 6), {0, -0.5f, 0})
                     .Add(Box({0.06f, 0.12f, 0.06f}), {0, -0.98f, 0}, {0, 45, 0}));
    one("Halberd",
        MeshBuilder().Add(Cylinder(0.025f, 1.0f, 6), {0, -0.5f, 0}).Add(Box({0.03f, 0.14f, 0.2f}), {0, -0.9f, 0.08f}));
    one("Lance",
        MeshBuilder().Add(Cylinder(0.03f, 1.0f, 6), {0, -0.5f, 0}).Add(Cylinder(0.07f, 0.12f, 6), {0, -0.1f, 0}));
    one("Hammer",
        MeshBuilder().Add(Cylinder(0.03f, 1.0f, 6), {0, -0.5f, 0}).Add(Box({0.14f, 0.14f, 0.26f}), {0, -0.92f, 0}));
    one("Mace", MeshBuilder().Add(Cylinder(0.03f, 1.0f, 6), {0, -0.5f, 0}).Add(Sphere(0.09f, 6, 4), {0, -0.95f, 0}));
    one("Orb", MeshBuilder().Add(Cylinder(0.025f, 1.0f, 6), {0, -0.5f, 0}).Add(Sphere(0.1f, 8, 5), {0, -1.0f, 0}));
    // Centred on the origin, because it is carried upright and Character shifts it into place.
    one("Staff", MeshBuilder().Add(Cylinder(0.03f, 1.0f, 6), {0, 0, 0}));
    one("Bow", MeshBuilder().Add(Box({0.04f, 0.04f, 1.1f}), {0, 0, 0}).Add(Box({0.01f, 0.01f, 1.0f}), {0, 0.12f, 0}));
    one("Crossbow",
        MeshBuilder().Add(Box({0.06f, 0.06f, 0.6f}), {0, 0, 0.1f}).Add(Box({0.7f, 0.04f, 0.05f}), {0, 0, 0.35f}));
    // Modelled edge-on and turned 90 degrees about y, so its broad face looks along z.
    one("Shield", MeshBuilder().Add(Box({0.05f, 0.55f, 0.42f}), {0, 0, 0}, {0, 90, 0}));
    // The origin is at the hindquarters: the barrel runs from -0.2 to 1.3 along z. Rotating the
    // Hip node thus lifts and lowers the forehand most, which gives the gallop.
    one("Horse", MeshBuilder()
                     .Add(Box({0.5f, 0.55f, 1.5f}), {0, 0, 0.55f})
                     .Add(Box({0.25f, 0.6f, 0.3f}), {0, 0.35f, 1.35f}, {30, 0, 0})
                     .Add(Box({0.22f, 0.22f, 0.5f}), {0, 0.65f, 1.6f})
                     .Add(Box({0.12f, 0.8f, 0.12f}), {-0.17f, -0.65f, 0.1f})
                     .Add(Box({0.12f, 0.8f, 0.12f}), {0.17f, -0.65f, 0.1f})
                     .Add(Box({0.12f, 0.8f, 0.12f}), {-0.17f, -0.65f, 1.05f})
                     .Add(Box({0.12f, 0.8f, 0.12f}), {0.17f, -0.65f, 1.05f}));
    one("CatapultFrame", MeshBuilder()
                             .Add(Box({1.2f, 0.2f, 2.0f}), {0, 0, 0})
                             .Add(Box({0.15f, 0.8f, 0.15f}), {-0.45f, 0.4f, 0.3f})
                             .Add(Box({0.15f, 0.8f, 0.15f}), {0.45f, 0.4f, 0.3f})
                             .Add(Cylinder(0.3f, 0.12f, 10), {-0.66f, -0.2f, 0.7f}, {0, 0, 90})
                             .Add(Cylinder(0.3f, 0.12f, 10), {0.66f, -0.2f, 0.7f}, {0, 0, 90})
                             .Add(Cylinder(0.3f, 0.12f, 10), {-0.66f, -0.2f, -0.7f}, {0, 0, 90})
                             .Add(Cylinder(0.3f, 0.12f, 10), {0.66f, -0.2f, -0.7f}, {0, 0, 90}));
    one("CatapultArm",
        MeshBuilder().Add(Box({0.12f, 0.12f, 1.7f}), {0, 0, -0.8f}).Add(Box({0.35f, 0.1f, 0.35f}), {0, 0.05f, -1.6f}));
    one("Stone", MeshBuilder().Add(Sphere(0.18f, 7, 4), {0, 0.15f, 0}));
    // Thick enough to be seen in flight from the battle camera: a few pixels across.
    one("Arrow", MeshBuilder()
                     .Add(Box({0.08f, 0.08f, 0.9f}), {0, 0, 0})
                     .Add(Box({0.16f, 0.16f, 0.16f}), {0, 0, 0.45f}, {0, 0, 45}));
    one("Boulder", MeshBuilder().Add(Sphere(0.3f, 7, 4), {0, 0, 0}));

    // Names here are joined to the side by AddCharacters, as in "Enemy" + "_Cloth". The cape
    // materials are missing on purpose from this list, as AddCharacters adds them for the hero
    // kinds in use.
    const std::pair<const char*, glm::vec4> materials[] = {{"Defender_Cloth", {0.2f, 0.36f, 0.82f, 1}},
                                                           {"Defender_Trim", {0.85f, 0.72f, 0.3f, 1}},
                                                           {"Enemy_Cloth", {0.72f, 0.14f, 0.12f, 1}},
                                                           {"Enemy_Trim", {0.25f, 0.2f, 0.18f, 1}},
                                                           {"Skin", {0.93f, 0.76f, 0.6f, 1}},
                                                           {"Leather", {0.36f, 0.25f, 0.16f, 1}},
                                                           {"Metal", {0.75f, 0.77f, 0.8f, 1}},
                                                           {"Wood", {0.55f, 0.38f, 0.2f, 1}},
                                                           {"Gold", {0.95f, 0.78f, 0.2f, 1}},
                                                           {"Horse", {0.45f, 0.3f, 0.2f, 1}},
                                                           {"Rock", {0.5f, 0.48f, 0.46f, 1}}};
    for (const auto& [name, colour] : materials) {
        out.AddMaterial(std::string("Character/Material/") + name, "Lit", "opaque", colour);
    }
}

// The tables below fill these fields by position, so inserting or reordering a field changes the
// meaning of their rows. The window limits are percentages of the clip.
struct SortInfo {
    std::string holder, weapon, spare;
    Build build = Build::Foot;
    bool ranged = false, leftHand = false;
    float windowMin = 0, windowMax = 0;
};

// Player sorts: weapon, build and the hit window in percent.
const std::map<std::string, SortInfo>& DefenderSorts() {
    // Keys are matched exactly, case included, with the sortType column. A sort in the data
    // without a row here stops the build with a message. A narrow window also lengthens the attack
    // clip: the 7 percent of HERO_lAITO leads to 0.8 s.
    static const std::map<std::string, SortInfo> sorts = {
        {"ARCHER", {"", "Bow", "", Build::Foot, true, true, 24.5f, 40}},
        {"CROSSBOW", {"", "Crossbow", "", Build::Foot, true, false, 32.5f, 40}},
        {"INFANTRY", {"", "Sword", "Axe", Build::Foot, false, false, 30, 45}},
        {"SHIELD_INFANTRY", {"", "Sword", "", Build::Foot, false, false, 30, 45}},
        {"POLEARM", {"", "Halberd", "", Build::Foot, false, false, 32.5f, 40}},
        {"SPEAR", {"", "Spear", "", Build::Foot, false, false, 30, 45}},
        {"STAFF", {"", "Staff", "", Build::Foot, false, false, 30, 45}},
        {"TWOHANDED", {"", "Greatsword", "Axe", Build::Foot, false, false, 30, 45}},
        {"CAVALRY", {"", "Sword", "", Build::Mounted, false, false, 28, 50}},
        {"CAVALRY_SPEAR", {"", "Lance", "", Build::Mounted, false, false, 26, 62}},
        {"HERO_NAILLIA", {"", "Sword", "Axe", Build::Foot, false, false, 25, 52}},
        {"HERO_GUIDON", {"", "Sword", "", Build::Foot, false, false, 25, 52}},
        {"HERO_LYUI", {"", "Hammer", "", Build::Foot, false, false, 35, 70}},
        {"HERO_lAITO", {"", "Axe", "Hammer", Build::Foot, false, false, 53, 60}},
        {"HERO_HIRO", {"", "Greatsword", "", Build::Foot, false, false, 45, 75}},
        {"HERO_GYEONSEUBDAEJANG", {"", "Sword", "", Build::Foot, false, false, 35, 50}},
        {"HERO_SUBIDAEJANG", {"", "Spear", "", Build::Foot, false, false, 19, 30}},
        {"HERO_GONGGYEOGDAEJANG", {"", "Axe", "Sword", Build::Foot, false, false, 17, 77}},
        {"HERO_GAICHYEO", {"", "Bow", "", Build::Foot, true, true, 47, 60}},
        {"HERO_KEULLEMO", {"", "Crossbow", "", Build::Foot, true, false, 55, 65}},
        {"HERO_YOMI", {"", "Bow", "", Build::Foot, true, true, 49, 60}},
        {"HERO_PENTAD", {"", "Mace", "", Build::Foot, false, false, 40, 80}},
        {"HERO_GOLLUMAN", {"", "Orb", "", Build::Foot, true, false, 36, 50}}};
    return sorts;
}

const std::map<std::string, SortInfo>& EnemySorts() {
    // Each key must also be a name in ENEMY_SORT, because AddCharacters looks up the weapon holder
    // through that enum and uses the result directly.
    static const std::map<std::string, SortInfo> sorts = {
        {"ARCHER", {"", "Bow", "", Build::Foot, true, true, 25.5f, 38}},
        {"INFANTRY", {"", "Axe", "Sword", Build::Foot, false, false, 32, 42}},
        {"SPEAR", {"", "Spear", "", Build::Foot, false, false, 28, 42}},
        {"CAVALRY", {"", "Sword", "", Build::Mounted, false, false, 24, 40}},
        {"CATAPULTA", {"", "Stone", "", Build::Catapult, true, false, 6.5f, 15}}};
    return sorts;
}

// What one template needs from its table. Rows that share a template path share one of these.
struct TemplateUse {
    std::string sort;
    float speed = 0.0f;
    int kind = 0;  // hero kind, for the cape
};

// Template name to sort, with each sort's largest range; a name used with two sorts stops the build.
bool Collect(const std::vector<Row>& rows, const char* table, const char* kindColumn,
             std::map<std::string, TemplateUse>& members, std::map<std::string, float>& reach, Output& out) {
    // The first row for a path decides its speed and kind; further rows with the same sort only
    // take part in the range. Two rows of one sort with ranges 1.5 and 2 leave a reach of 2,
    // starting from the 0 that the map creates.
    for (const Row& row : rows) {
        const auto field = [&](const char* column) {
            // A missing column reads as an empty string, so one check covers both a missing and an
            // empty field.
            const auto it = row.find(column);
            return it == row.end() ? std::string() : it->second;
        };
        const std::string path = field("strPrefabPath");
        const std::string sort = field("sortType");
        if (path.empty() || sort.empty()) {
            out.Fail(std::string(table) + ": a row without strPrefabPath or sortType");
            return false;
        }
        // stof runs for each row, even when the path is already known, and throws on text that is
        // not a number. The speed column must therefore be filled in throughout.
        auto [it, added] = members.try_emplace(path, TemplateUse{sort, std::stof(field("fMoveSpeed")), 0});
        // A template has one controller and one weapon, so it cannot serve two sorts.
        if (!added && it->second.sort != sort) {
            out.Fail(std::string(table) + ": the template path " + path + " is used with two sorts, " +
                     it->second.sort + " and " + sort);
            return false;
        }
        if (added && kindColumn != nullptr) {
            it->second.kind = std::stoi(field(kindColumn));
        }
        // Heroes and soldiers are collected into the same map, so a sort found in both tables gets
        // the larger range of the two.
        reach[sort] = std::max(reach[sort], std::stof(field("fAttackRange")));
    }
    return true;
}

}  // namespace

// Reads and checks the tables first, then writes the meshes, clips, templates and projectiles. All
// ranges must be collected before the first template is built, because a weapon's length depends
// on the largest reach of its sort over all rows.
void AddCharacters(const Tables& tables, Output& out) {
    std::string error;
    // Each read runs only if the one before it succeeded, so the error text stays that of the
    // first failure and testing the last result covers all three.
    const auto heroes = ReadTable(tables.hero, error);
    const auto soldiers = heroes ? ReadTable(tables.soldier, error) : std::nullopt;
    const auto enemies = soldiers ? ReadTable(tables.soldierEnemy, error) : std::nullopt;
    if (!enemies) {
        out.Fail("a character table: " + error);
        return;
    }
    std::map<std::string, TemplateUse> heroMembers, soldierMembers, enemyMembers;
    std::map<std::string, float> defenderReach, enemyReach;
    if (!Collect(*heroes, "Table_Hero", "i64Kind", heroMembers, defenderReach, out) ||
        !Collect(*soldiers, "Table_Soldier", nullptr, soldierMembers, defenderReach, out) ||
        !Collect(*enemies, "Table_SoldierEnemy", nullptr, enemyMembers, enemyReach, out)) {
        return;
    }
    AddPartMeshes(out);

    // Lets templates of the same side and sort share one description.
    std::map<std::string, SortDesc> descs;  // by controller path
    const auto desc = [&](const std::string& side, const std::string& sort) -> const SortDesc* {
        const bool enemy = side == "Enemy";
        const auto& table = enemy ? EnemySorts() : DefenderSorts();
        const auto info = table.find(sort);
        if (info == table.end()) {
            out.Fail("no model for the " + side + " sort " + sort);
            return nullptr;
        }
        // Built anew for each template, even when the description is already known; try_emplace
        // below then keeps the first copy.
        SortDesc s;
        s.side = side;
        s.sort = sort;
        s.build = info->second.build;
        s.weapon = info->second.weapon;
        s.spare = info->second.spare;
        s.ranged = info->second.ranged;
        s.leftHand = info->second.leftHand;
        // From percent to a fraction of the clip: 24.5 to 40 becomes 0.155.
        s.window = (info->second.windowMax - info->second.windowMin) / 100.0f;
        s.reach = (enemy ? enemyReach : defenderReach)[sort];
        if (enemy) {
            s.holder = std::string(paths::WeaponHolder(*EnumFromName<ENEMY_SORT>(sort)));
        } else {
            const auto value = EnumFromName<DEFENDER_SORT>(sort);
            // A defender sort whose name is not in the enum gets an empty holder, and Character
            // then puts its weapon in the hand as a carried staff.
            s.holder = value ? std::string(paths::WeaponHolder(*value)) : std::string();
        }
        auto [it, added] = descs.try_emplace(ControllerPath(s), s);
        // The clips are written with the first template of a sort; writing them again for the next
        // one would only repeat the same files.
        if (added) {
            AddClips(s, out);
        }
        // Adding to a std::map does not move its elements, so pointers handed out earlier stay
        // valid.
        return &it->second;
    };
    const auto place = [&](const std::map<std::string, TemplateUse>& members, const std::string& side,
                           const std::string& folder, bool hero) {
        for (const auto& [name, member] : members) {
            const SortDesc* s = desc(side, member.sort);
            if (s == nullptr) {
                // The message was already recorded in desc; the check after the three calls to
                // place ends the run.
                return;
            }
            Outfit look;
            look.cloth = side + "_Cloth";
            look.trim = side + "_Trim";
            if (hero) {
                look.head = member.kind == 1 ? "Crown" : "Helmet";
                // Must be spelt like the material added for this kind further down.
                look.cape = "Cape_" + std::to_string(member.kind);
            } else {
                // Higher ranks of a line wear helmets, the first ones hoods.
                const char last = name.size() > 0 ? name[name.find_first_of("0123456789")] : '0';
                // Enemies are told apart by "Boss" in the template's name. For the defender's
                // soldiers a digit of 0 or 5 gives a hood and other digits a helmet.
                look.head = side == "Enemy" ? (name.find("Boss") != std::string::npos ? "Crown" : "Helmet")
                                            : (last == '0' || last == '5' ? "Hood" : "Helmet");
            }
            out.Add(folder + name + ".json", Bytes(Character(name, *s, look, member.speed)));
        }
    };
    // Hero capes in their military's colour.
    const glm::vec3 military[] = {
        {0.9f, 0.1f, 0.1f},    {0.1f, 0.75f, 0.15f}, {0.1f, 0.35f, 0.95f}, {0.95f, 0.8f, 0.05f}, {0.85f, 0.1f, 0.85f},
        {0.05f, 0.85f, 0.85f}, {1.0f, 0.5f, 0.0f},   {0.55f, 0.1f, 0.95f}, {0.6f, 0.95f, 0.05f}, {0.95f, 0.1f, 0.5f},
        {0.0f, 0.55f, 0.5f},   {0.55f, 0.3f, 0.05f}, {0.3f, 0.55f, 1.0f},  {0.95f, 0.45f, 0.55f}};
    for (const auto& [name, member] : heroMembers) {
        // The kind is a 1-based index into the 14 colours above, so it is checked before it is
        // used: kind 1 takes the first colour, 14 the last. A longer list needs a new upper limit.
        if (member.kind < 1 || member.kind > 14) {
            out.Fail("Table_Hero: a hero kind without a colour: " + std::to_string(member.kind));
            return;
        }
        // Heroes of one kind register the same name again, with identical values each time.
        out.AddMaterial("Character/Material/Cape_" + std::to_string(member.kind), "Lit", "opaque",
                        glm::vec4(military[member.kind - 1], 1));
    }
    // The order matters only for which problem is reported first; no side's output depends on
    // another's.
    place(heroMembers, "Defender", "Character/Hero/", true);
    place(soldierMembers, "Defender", "Character/Soldier/", false);
    place(enemyMembers, "Enemy", "Character_Enemy/Soldier/", false);
    if (out.Failed()) {
        return;
    }

    // Projectiles: a trigger box and a body on the root, flying along +z.
    const auto projectile = [&](const std::string& path, const std::string& mesh, glm::vec3 size) {
        // The root takes the last segment of the path, so "Character/Arrow/Normal" gives a node
        // called "Normal".
        Json root = Node(path.substr(path.rfind('/') + 1));
        root["components"] = Json::array(
            {{{"type", "MeshRenderer"},
              {"mesh", "Character/Mesh/" + mesh},
              {"materials", {mesh == "Arrow" ? "Character/Material/Metal" : "Character/Material/Rock"}}},
             {{"type", "BoxCollider"}, {"center", Vec({0, 0, 0})}, {"size", Vec(size)}, {"isTrigger", true}},
             {{"type", "Rigidbody"}, {"mass", 1}, {"drag", 0}, {"useGravity", false}, {"isKinematic", true}}});
        out.Add(path + ".json", Bytes(root));
    };
    // The one projectile that does not come from a table.
    projectile("Character/Arrow/Normal", "Arrow", {0.15f, 0.15f, 0.8f});
    // A set, since several enemy rows may name the same projectile; each file is then written once
    // and in sorted order.
    std::set<std::string> arrows;
    for (const Row& row : *enemies) {
        const auto it = row.find("strArrowPrefabPath");
        // An enemy without a projectile has the column empty or missing, and either is accepted.
        if (it != row.end() && !it->second.empty()) {
            arrows.insert(it->second);
        }
    }
    for (const std::string& arrow : arrows) {
        // The name alone chooses the shape. A boulder's box of 0.6 equals the diameter of its 0.3
        // sphere, while the arrow's box is a little shorter than its mesh.
        const bool stone = arrow.find("Stone") != std::string::npos;
        projectile("Character_Enemy/Arrow/" + arrow, stone ? "Boulder" : "Arrow",
                   stone ? glm::vec3(0.6f) : glm::vec3(0.15f, 0.15f, 0.8f));
    }
}

}  // namespace fen::worldgen
