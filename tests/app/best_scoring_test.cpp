#include "app/best_scoring.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstddef>
#include <limits>
#include <optional>
#include <random>
#include <string>
#include <vector>

namespace wakeline {
namespace {

// What weighing every value in order finds: the first of the highest scores above the lowest
// float.
BestScore weighingEvery(const std::vector<float>& scores) {
    BestScore best;
    for (std::size_t index = 0; index < scores.size(); ++index) {
        if (scores[index] > best.score) {
            best = {index, scores[index]};
        }
    }
    return best;
}

// Scores under the steering's own kind of ceiling: enough less a thousandth of the distance.
constexpr float enough = 3;
float ceilingAt(float value, float preferred) {
    return enough - 0.001f * std::fabs(value - preferred);
}

struct Weighing {
    BestScore best;
    std::vector<std::size_t> scored;  // the indices scored, in turn
};

Weighing weigh(const std::vector<float>& values, float preferred,
               const std::vector<float>& scores) {
    Weighing weighing;
    weighing.best = bestScoring(
        values.size(), preferred, [&](std::size_t index) { return values[index]; },
        [&](float value) { return ceilingAt(value, preferred); },
        [&](std::size_t index) {
            weighing.scored.push_back(index);
            return scores[index];
        });
    return weighing;
}

void expectSameBest(const BestScore& found, const BestScore& expected, const std::string& name) {
    EXPECT_EQ(found.index, expected.index) << name;
    EXPECT_EQ(found.score, expected.score) << name;
}

TEST(BestScoring, FindsWhatWeighingEveryValueFinds) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float lowest = -std::numeric_limits<float>::max();
    const std::vector<float> values{150, 152, 154, 156, 158, 160};
    struct Case {
        std::string name;
        float preferred;
        std::vector<float> scores;  // at most the ceiling of each value
    };
    auto roomy = [&](float preferred) {
        std::vector<float> scores;
        for (float value : values) {
            scores.push_back(ceilingAt(value, preferred));
        }
        return scores;
    };
    const std::vector<Case> cases{
        {"room everywhere: the preferred value", 154, roomy(154)},
        {"room everywhere, preferred between two: the nearer", 155.5f, roomy(155.5f)},
        {"preferred just between two: the left one, first in order", 155, roomy(155)},
        {"preferred below every value", 100, roomy(100)},
        {"preferred above every value", 200, roomy(200)},
        {"the preferred value is blocked", 154, {2.9f, 2.99f, -1, 2.99f, 2.5f, 2.9f}},
        {"equal best scores far apart: the first", 156, {1, 0.5f, 0.2f, 0.1f, 0.5f, 1}},
        {"everything blocked alike", 154, {-2, -2, -2, -2, -2, -2}},
        {"only the far ends have room", 154, {2.996f, -1, -1, -1, -1, 2.994f}},
        {"a value that is no number never wins", 154, {1, 1, nan, 1, 1, 1}},
        {"nothing scores above the lowest float",
         154,
         {lowest, lowest, lowest, lowest, lowest, lowest}},
    };
    for (const Case& test : cases) {
        expectSameBest(weigh(values, test.preferred, test.scores).best, weighingEvery(test.scores),
                       test.name);
    }
}

// Clamped slider values repeat at the ends of the range: a repeat scores the same and comes
// later in order, so the first one wins wherever the weighing starts.
TEST(BestScoring, RepeatedValuesGoToTheFirst) {
    const std::vector<float> values{150, 150, 150, 152, 154, 154};
    for (float preferred : {150.0f, 153.0f, 154.0f, 170.0f}) {
        std::vector<float> scores;
        for (float value : values) {
            scores.push_back(ceilingAt(value, preferred));
        }
        expectSameBest(weigh(values, preferred, scores).best, weighingEvery(scores),
                       "preferred " + std::to_string(preferred));
    }
}

// Room that keeps falling short of enough, at random, against weighing every value; with room
// everywhere it stops at once rather than scoring every value.
TEST(BestScoring, MatchesWeighingEveryValueOnRandomRoads) {
    std::vector<float> values;
    for (float value = 150; value <= 210; value += 2) {
        values.push_back(value);
    }
    std::mt19937 random(7);
    std::uniform_real_distribution<float> shortfall(0, 4);
    std::bernoulli_distribution clear(0.4);
    std::uniform_int_distribution<std::size_t> pick(0, values.size() - 1);
    for (int road = 0; road < 2000; ++road) {
        const float preferred = values[pick(random)] + (road % 3 == 0 ? 1.0f : 0.0f);
        std::vector<float> scores;
        for (float value : values) {
            const float ceiling = ceilingAt(value, preferred);
            scores.push_back(clear(random) ? ceiling : ceiling - shortfall(random));
        }
        expectSameBest(weigh(values, preferred, scores).best, weighingEvery(scores),
                       "road " + std::to_string(road));
    }
    std::vector<float> clearRoad;
    for (float value : values) {
        clearRoad.push_back(ceilingAt(value, 180));
    }
    const Weighing weighing = weigh(values, 180, clearRoad);
    EXPECT_EQ(weighing.best.index, weighingEvery(clearRoad).index);
    EXPECT_LT(weighing.scored.size(), 3u);
}

}  // namespace
}  // namespace wakeline
