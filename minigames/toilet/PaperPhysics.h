#pragma once

// PaperPhysics: the hanging paper strip's two edges as two chains of small Box2D boxes joined by
// revolute joints, each hung from a static first body. The physics plane is the model's z-y
// plane (physics x = model z, physics y = model y). Each step moves the world, sometimes kicks
// one of the upper bodies (chance 1 in 60, drawn from Random::shared()), and writes the bodies'
// positions back into the strip's vertices: body j of the right chain into vertex 2j, of the
// left chain into 2j + 1.
//
// Main thread only. The world and its bodies never leave this object.

#include "minigames/toilet/RollMeshes.h"

#include <array>
#include <memory>
#include <vector>

class b2World;
class b2Body;

class PaperPhysics {
public:
    static constexpr int kVelocityIterations = 8;
    static constexpr int kPositionIterations = 3;

    // A fresh world with both chains at the strip's resting vertices.
    PaperPhysics();
    ~PaperPhysics();
    PaperPhysics(const PaperPhysics&) = delete;
    PaperPhysics& operator=(const PaperPhysics&) = delete;

    // Throws the world away and builds it again from the resting vertices.
    void rebuild();
    // Steps the world by dt, kicks at random, copies the bodies into the vertices.
    void step(float dt);

    const std::array<RollVertex, 30>& vertices() const { return vertices_; }
    // Body j of a chain, as (physics x, physics y); j = 0 is the static one.
    struct Point {
        float x = 0;
        float y = 0;
    };
    Point leftBody(int j) const;
    Point rightBody(int j) const;
    int chainLength() const { return static_cast<int>(left_.size()); }

private:
    void kick();
    void copyBack();

    std::unique_ptr<b2World> world_;
    std::vector<b2Body*> left_;
    std::vector<b2Body*> right_;
    std::array<RollVertex, 30> vertices_{};
};
