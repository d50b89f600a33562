#include "engine/particles/particle_store.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <utility>

namespace wakeline {

namespace {

// Notes beyond this many are applied at once, so that long-lived particles nobody reads keep a
// bounded list (about four seconds of frames).
constexpr std::size_t maxOwedMotions = 256;
// The first block holds this many particles.
constexpr std::size_t firstCapacity = 64;

// One step's motion over the particles [first, end) of the columns given. The arithmetic is
// that of Vector3 and Quaternion, operation for operation; only the loop over plain columns
// lets the compiler do several particles at once.
template <bool turns>
void moveColumns(const ParticleMotion& motion, std::size_t first, std::size_t end,
                 float* __restrict x, float* __restrict y, float* __restrict z,
                 float* __restrict velocityX, float* __restrict velocityY,
                 float* __restrict velocityZ) {
    const float deltaSeconds = motion.deltaSeconds;
    const Vector3 fall = motion.fall;
    const Vector3 linear = motion.linear;
    const Vector3 centre = motion.centre;
    const Quaternion orbit = motion.orbit;
    for (std::size_t index = first; index < end; ++index) {
        const Vector3 velocity =
            Vector3{velocityX[index], velocityY[index], velocityZ[index]} + fall;
        Vector3 position =
            Vector3{x[index], y[index], z[index]} + (velocity + linear) * deltaSeconds;
        const Vector3 offset = position - centre;
        if constexpr (turns) {
            position = centre + orbit * offset;
        } else {
            position = centre + offset;
        }
        velocityX[index] = velocity.x;
        velocityY[index] = velocity.y;
        velocityZ[index] = velocity.z;
        x[index] = position.x;
        y[index] = position.y;
        z[index] = position.z;
    }
}

// Ages the particles [first, end) by deltaSeconds; how many of them have lived their lifetime.
std::uint32_t ageColumns(float deltaSeconds, std::size_t first, std::size_t end,
                         float* __restrict ages, const float* __restrict lifetimes) {
    std::uint32_t dead = 0;  // 32 bits, the width of a float lane
    for (std::size_t index = first; index < end; ++index) {
        ages[index] += deltaSeconds;
        dead += ages[index] >= lifetimes[index] ? 1u : 0u;
    }
    return dead;
}

// Forgets the notes before `done` once all are done or many have piled up.
template <class Note>
void dropDone(std::vector<Note>& notes, std::size_t& done) {
    if (done == notes.size()) {
        notes.clear();
        done = 0;
    } else if (done > maxOwedMotions) {
        notes.erase(notes.begin(), notes.begin() + static_cast<std::ptrdiff_t>(done));
        done = 0;
    }
}

}  // namespace

void ParticleStore::add(const Particle& particle) {
    if (end_ == capacity_) {
        makeRoom(1);
    }
    write(end_, particle);
    ++end_;
    viewIsCurrent_ = false;
}

void ParticleStore::write(std::size_t index, const Particle& particle) {
    float* const at = values_.get() + index;
    at[positionX * capacity_] = particle.position.x;
    at[positionY * capacity_] = particle.position.y;
    at[positionZ * capacity_] = particle.position.z;
    at[velocityX * capacity_] = particle.velocity.x;
    at[velocityY * capacity_] = particle.velocity.y;
    at[velocityZ * capacity_] = particle.velocity.z;
    at[colorR * capacity_] = particle.color.r;
    at[colorG * capacity_] = particle.color.g;
    at[colorB * capacity_] = particle.color.b;
    at[colorA * capacity_] = particle.color.a;
    at[sizeAcross * capacity_] = particle.size;
    at[ageSeconds * capacity_] = particle.ageSeconds;
    at[lifetimeSeconds * capacity_] = particle.lifetimeSeconds;
}

std::size_t ParticleStore::appendLaunched(const Particle& common, std::size_t count,
                                          const ParticleLaunch& launch) {
    if (capacity_ - end_ < count) {
        makeRoom(count);
    }
    // Velocities zero until launched only so that nothing unset is ever copied; the positions
    // get the draws straight after.
    const std::size_t first = end_;
    Particle waiting = common;
    waiting.velocity = {0, 0, 0};
    for (std::size_t index = first; index < first + count; ++index) {
        write(index, waiting);
    }
    if (count > 0) {
        starts_.push_back({launch, first, first + count});
    }
    end_ += count;
    viewIsCurrent_ = false;
    return first;
}

void ParticleStore::clear() {
    first_ = 0;
    end_ = 0;
    owed_.clear();
    owedFirst_ = 0;
    starts_.clear();
    startsFirst_ = 0;
    viewIsCurrent_ = false;
}

void ParticleStore::age(float deltaSeconds) {
    viewIsCurrent_ = false;
    float* ages = column(ageSeconds);
    const float* lifetimes = column(lifetimeSeconds);
    std::uint32_t dead = ageColumns(deltaSeconds, first_, end_, ages, lifetimes);
    if (dead == 0) {
        return;
    }
    // Particles die oldest first as a rule, so the dead usually lead, and the living then simply
    // start later.
    for (; dead > 0 && ages[first_] >= lifetimes[first_]; ++first_) {
        --dead;
    }
    if (dead > 0) {
        // Packing moves particles to other places: what they owe is settled first.
        applyOwed();
        removeDeadBehindFirst();
    }
    while (owedFirst_ < owed_.size() && owed_[owedFirst_].end <= first_) {
        ++owedFirst_;
    }
    while (startsFirst_ < starts_.size() && starts_[startsFirst_].end <= first_) {
        ++startsFirst_;
    }
    dropDone(starts_, startsFirst_);
    if (empty()) {
        clear();
    }
}

void ParticleStore::owe(const ParticleMotion& motion) {
    if (empty()) {
        return;
    }
    dropDone(owed_, owedFirst_);
    owed_.push_back({motion, end_});
    if (owed_.size() - owedFirst_ > maxOwedMotions) {
        launchOwed();
        move(owed_[owedFirst_].motion, owed_[owedFirst_].end);
        ++owedFirst_;
        viewIsCurrent_ = false;
    }
}

std::span<const Particle> ParticleStore::particles() {
    applyOwed();
    if (!viewIsCurrent_) {
        view_.resize(size());
        const auto value = [this](Column which, std::size_t index) {
            return values_[which * capacity_ + index];
        };
        for (std::size_t index = first_; index < end_; ++index) {
            view_[index - first_] = {
                {value(positionX, index), value(positionY, index), value(positionZ, index)},
                {value(velocityX, index), value(velocityY, index), value(velocityZ, index)},
                {value(colorR, index), value(colorG, index), value(colorB, index),
                 value(colorA, index)},
                value(sizeAcross, index),
                value(ageSeconds, index),
                value(lifetimeSeconds, index)};
        }
        viewIsCurrent_ = true;
    }
    return view_;
}

void ParticleStore::makeRoom(std::size_t needed) {
    const std::size_t living = size();
    if (capacity_ > 0 && living * 2 <= capacity_ && living + needed <= capacity_) {
        for (std::size_t which = 0; which < columnCount; ++which) {
            float* values = column(static_cast<Column>(which));
            std::copy(values + first_, values + end_, values);
        }
    } else {
        std::size_t capacity = std::max(firstCapacity, capacity_ * 2);
        while (capacity < living + needed) {
            capacity *= 2;
        }
        // Left unset: only the copied part is ever read.
        std::unique_ptr<float[]> grown(new float[capacity * columnCount]);
        for (std::size_t which = 0; which < columnCount; ++which) {
            const float* values = column(static_cast<Column>(which));
            std::copy(values + first_, values + end_, grown.get() + which * capacity);
        }
        values_ = std::move(grown);
        capacity_ = capacity;
    }
    for (std::size_t index = owedFirst_; index < owed_.size(); ++index) {
        owed_[index].end -= first_;
    }
    // Those before startsFirst_ end at or before first_: only the living ones are kept.
    for (std::size_t index = startsFirst_; index < starts_.size(); ++index) {
        starts_[index].first = std::max(starts_[index].first, first_) - first_;
        starts_[index].end -= first_;
    }
    first_ = 0;
    end_ = living;
}

void ParticleStore::launchOwed() {
    if (starts_.empty()) {
        return;
    }
    float* const x = column(positionX);
    float* const y = column(positionY);
    float* const z = column(positionZ);
    float* const velocityXs = column(velocityX);
    float* const velocityYs = column(velocityY);
    float* const velocityZs = column(velocityZ);
    for (std::size_t record = startsFirst_; record < starts_.size(); ++record) {
        const OwedStarts& owed = starts_[record];
        for (std::size_t index = std::max(owed.first, first_); index < owed.end; ++index) {
            Vector3 position;
            Vector3 velocity;
            owed.launch.launch({x[index], y[index], z[index]}, position, velocity);
            x[index] = position.x;
            y[index] = position.y;
            z[index] = position.z;
            velocityXs[index] = velocity.x;
            velocityYs[index] = velocity.y;
            velocityZs[index] = velocity.z;
        }
    }
    starts_.clear();
    startsFirst_ = 0;
    viewIsCurrent_ = false;
}

void ParticleStore::applyOwed() {
    launchOwed();
    if (owedFirst_ == owed_.size()) {
        return;
    }
    for (std::size_t index = owedFirst_; index < owed_.size(); ++index) {
        move(owed_[index].motion, owed_[index].end);
    }
    owed_.clear();
    owedFirst_ = 0;
    viewIsCurrent_ = false;
}

void ParticleStore::move(const ParticleMotion& motion, std::size_t end) {
    // Most effects do not turn their particles: those take the loop without the rotation.
    const auto moveWith =
        motion.orbit == Quaternion::identity() ? moveColumns<false> : moveColumns<true>;
    moveWith(motion, first_, end, column(positionX), column(positionY), column(positionZ),
             column(velocityX), column(velocityY), column(velocityZ));
}

void ParticleStore::removeDeadBehindFirst() {
    float* ages = column(ageSeconds);
    float* lifetimes = column(lifetimeSeconds);
    // The same test as ageing's: a lifetime that is not a number never runs out.
    const auto living = [&](std::size_t index) { return !(ages[index] >= lifetimes[index]); };
    std::size_t kept = first_;
    for (std::size_t which = 0; which < columnCount; ++which) {
        if (which == ageSeconds || which == lifetimeSeconds) {
            continue;
        }
        float* values = column(static_cast<Column>(which));
        kept = first_;
        for (std::size_t index = first_; index < end_; ++index) {
            if (living(index)) {
                values[kept++] = values[index];
            }
        }
    }
    // Ages and lifetimes last, as they tell the living from the dead; a place is written only
    // after it has been read.
    kept = first_;
    for (std::size_t index = first_; index < end_; ++index) {
        if (living(index)) {
            const float age = ages[index];
            const float lifetime = lifetimes[index];
            ages[kept] = age;
            lifetimes[kept] = lifetime;
            ++kept;
        }
    }
    end_ = kept;
}

}  // namespace wakeline
