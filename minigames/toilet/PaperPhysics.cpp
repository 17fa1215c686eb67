/*
 * Simulates the strip's two edges as separate jointed chains and hands the result back as vertices
 * to draw. A step advances the world, may push one body, then copies the positions out; a push
 * changes velocity only, so it first shows after the following step. The world owns the bodies and
 * the two vectors just point at them, so those pointers are good only until the next rebuild.
 */
#include "minigames/toilet/PaperPhysics.h"

#include "platform/core/Random.h"

#include <box2d/box2d.h>

namespace {

constexpr float kGravity = -20.0f;
constexpr float kBoxHalfSize = 0.1f;

std::vector<b2Body*> buildChain(b2World& world, const std::vector<b2Vec2>& points) {
    b2PolygonShape box;
    box.SetAsBox(kBoxHalfSize, kBoxHalfSize);
    b2FixtureDef fixture;
    fixture.shape = &box;
    fixture.density = 10;
    fixture.friction = 1;
    fixture.restitution = 0;
    fixture.isSensor = false;
    fixture.filter.categoryBits = 1;
    fixture.filter.maskBits = 0xFFFF;
    fixture.filter.groupIndex = 0;

    std::vector<b2Body*> bodies;
    for (std::size_t i = 0; i < points.size(); ++i) {
        b2BodyDef def;
        def.type = i == 0 ? b2_staticBody : b2_dynamicBody;
        def.position = points[i];
        def.angle = 0;
        def.allowSleep = true;
        def.awake = true;
        def.fixedRotation = false;
        def.bullet = false;
        def.enabled = true;
        def.gravityScale = 1;
        b2Body* body = world.CreateBody(&def);
        body->CreateFixture(&fixture);
        if (!bodies.empty()) {
            b2RevoluteJointDef joint;
            // The pivot is the previous body's centre, so each box swings round the one before it
            // at the distance set by the resting vertices.
            joint.Initialize(bodies.back(), body, bodies.back()->GetWorldCenter());
            joint.collideConnected = false;
            joint.enableLimit = false;
            joint.enableMotor = false;
            world.CreateJoint(&joint);
        }
        bodies.push_back(body);
    }
    return bodies;
}

} // namespace

PaperPhysics::PaperPhysics() {
    rebuild();
}

PaperPhysics::~PaperPhysics() = default;

void PaperPhysics::rebuild() {
    // The body pointers are dropped before the world that owns them is destroyed.
    left_.clear();
    right_.clear();
    world_.reset();
    vertices_ = RollMeshes::paperVertices();
    std::vector<b2Vec2> leftPoints, rightPoints;
    for (std::size_t i = 0; i < vertices_.size(); ++i) {
        // Odd vertices form the left edge and even ones the right, so 30 vertices give 15 bodies a
        // side.
        const b2Vec2 point(vertices_[i].position[2], vertices_[i].position[1]);
        (i % 2 ? leftPoints : rightPoints).push_back(point);
    }
    world_ = std::make_unique<b2World>(b2Vec2(0, kGravity));
    world_->SetContinuousPhysics(true);
    left_ = buildChain(*world_, leftPoints);
    right_ = buildChain(*world_, rightPoints);
}

void PaperPhysics::step(float dt) {
    world_->Step(dt, kVelocityIterations, kPositionIterations);
    kick();
    copyBack();
}

void PaperPhysics::kick() {
    auto& random = platform::Random::shared();
    // Both numbers are drawn even when no kick follows, so each step takes the same count from the
    // shared generator.
    const std::uint32_t r1 = random.next32();
    const std::uint32_t r2 = random.next32();
    if (r1 % 60 != 0)
        return;
    const std::uint32_t k = r2 % 8;
    // k = 0 and k = 1 give body 1 of the right and left chain, k = 6 and k = 7 give body 4, so the
    // static body 0 is not picked.
    b2Body* body = k % 2 == 0 ? right_[k / 2 + 1] : left_[(k + 1) / 2];
    const b2Vec2 impulse(k % 2 == 0 ? 2.0f : 8.0f, 0);
    body->SetAwake(true);
    body->ApplyLinearImpulse(impulse, body->GetPosition(), true);
}

void PaperPhysics::copyBack() {
    // Component 0 is not written and keeps its resting value, since the physics covers only y and
    // z.
    for (std::size_t j = 0; j < right_.size(); ++j) {
        const b2Vec2 r = right_[j]->GetPosition();
        vertices_[2 * j].position[1] = r.y;
        vertices_[2 * j].position[2] = r.x;
        const b2Vec2 l = left_[j]->GetPosition();
        vertices_[2 * j + 1].position[1] = l.y;
        vertices_[2 * j + 1].position[2] = l.x;
    }
}

// There is no range check: j must lie between 0 and chainLength() - 1.
PaperPhysics::Point PaperPhysics::leftBody(int j) const {
    const b2Vec2 p = left_[static_cast<std::size_t>(j)]->GetPosition();
    return {p.x, p.y};
}

PaperPhysics::Point PaperPhysics::rightBody(int j) const {
    const b2Vec2 p = right_[static_cast<std::size_t>(j)]->GetPosition();
    return {p.x, p.y};
}
