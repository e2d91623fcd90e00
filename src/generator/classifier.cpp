#include "generator/classifier.h"

#include <algorithm>
#include <cmath>

#include "generator/class_rules.h"

namespace bm {

namespace {

constexpr BandClasses kBroadleafMix = {55, 63, 44, 51, 17, 29};
constexpr BandClasses kWarmMix = {72, 89, 52, 50, 17, 29};
constexpr BandClasses kUplandMix = {19, 40, 41, 8, 17, 28};

// The draw thresholds of a forest rung; rungs 6 and 8 differ only in these.
struct ForestRungThresholds {
    float equatorwardAbove;        // equatorward of the palm line: a draw above it gives 28, else 36
    // The vegetation tests in order: a draw above the threshold with the code matching gives fields
    // (code 2, code 4, code 2 again) or plains (code 3) and ends the rung.
    float fieldsCode2Above, fieldsCode4Above, fieldsCode2AgainAbove, plainsCode3Above;
    // After WOOD: a draw below the threshold picks from the broadleaf mix (below 450 m), the warm
    // mix (below 400 m) or the upland mix (above 450 m).
    float broadleafBelow, warmMixBelow, uplandBelow;
};

constexpr ForestRungThresholds kRung6 = {.equatorwardAbove = 0.4f,
                                         .fieldsCode2Above = 0.6f, .fieldsCode4Above = 0.5f,
                                         .fieldsCode2AgainAbove = 0.7f, .plainsCode3Above = 0.6f,
                                         .broadleafBelow = 0.25f, .warmMixBelow = 0.15f, .uplandBelow = 0.25f};
constexpr ForestRungThresholds kRung8 = {.equatorwardAbove = 0.7f,
                                         .fieldsCode2Above = 0.5f, .fieldsCode4Above = 0.4f,
                                         .fieldsCode2AgainAbove = 0.6f, .plainsCode3Above = 0.5f,
                                         .broadleafBelow = 0.5f, .warmMixBelow = 0.3f, .uplandBelow = 0.5f};

// One call's inputs and the class being built; lives on the stack for the call only.
class SquareClassifier {
public:
    SquareClassifier(std::int32_t& cls, float climateLatitude, float Q, float R, float S, const CoverShares& F,
                     const Characteristics& ch, float forestMaximum, RandomStream& random)
        : cls_(cls), climateLatitude_(climateLatitude), Q_(Q), absR_(std::fabs(R)), S_(S), F_(F), ch_(ch),
          M_(forestMaximum), random_(random), W_(ch.woodConstant), C_(ch.cityConstant), PL_(ch.palmLimit),
          E_(ch.equivHeight), palmDistance_(climateLatitude - ch.palmLimit) {}

    void run() {
        if (!ladder()) rural();
    }

private:
    float draw() { return random_.RNDM2(); }
    void rule(ClassRule r) { r(palmDistance_, cls_, Q_, ch_, random_); }
    void pick(float T, const BandClasses& classes) { BANDCLASS(T, classes, cls_, random_); }
    bool nearEquator() const { return 0.15f < absR_ && absR_ < 0.35f; }

    // Rungs alternate between forest and built-up share, six units down to one; true when one decided.
    bool ladder() {
        const CoverShares& F = F_;
        if (F.f1 > 6.0f * W_) {
            if (climateLatitude_ < PL_) cls_ = draw() > 0.5f ? 28 : 29;
            else rule(WOOD);
        } else if (F.f3 > 6.0f * C_) {
            cls_ = 1;
        } else if (F.f3 > 5.0f * C_) {
            if (PL_ - 30.0f < absR_ && absR_ < PL_ - 10.0f) cls_ = 102;
            else if (F.f1 > 0.08f) cls_ = 101;
            else cls_ = F.f6 > 0.08f ? 101 : 121;
        } else if (F.f1 > 5.0f * W_) {
            if (climateLatitude_ < PL_) {
                cls_ = draw() > 0.5f ? 28 : 29;
            } else {
                rule(WOOD);
                const float r = draw();
                if (Q_ < 400.0f && r < 0.2f) pick(palmDistance_ - 1.0f, kBroadleafMix);
                cityOverride();
            }
        } else if (F.f3 > 4.0f * C_) {
            cls_ = nearEquator() ? 106 : F.f1 > 0.08f ? 109 : 104;
        } else if (F.f1 > 4.0f * W_) {
            forestRung(kRung6);
        } else if (F.f3 > 3.0f * C_) {
            cls_ = nearEquator() ? 107 : F.f1 > 0.08f ? 108 : 114;
        } else if (F.f1 > 3.0f * W_) {
            forestRung(kRung8);
        } else if (F.f3 > 2.0f * C_) {
            cls_ = nearEquator() ? 116 : F.f1 > 0.08f ? 105 : 107;
        } else if (F.f3 > C_) {
            if (nearEquator()) {
                cls_ = 120;
            } else if (F.f1 > 0.12f) {
                cls_ = 113;
            } else {
                const float r = draw();
                cls_ = S_ == 1.0f && r > 0.5f ? 113 : 119;
            }
        } else {
            return false;
        }
        return true;
    }

    // Built-up share over forest: no draws.
    void cityOverride() {
        if (F_.f3 > 3.0f * C_) cls_ = 109;
        else if (F_.f3 > 2.0f * C_) cls_ = 117;
        else if (F_.f3 > C_) cls_ = 113;
    }

    void forestRung(const ForestRungThresholds& t) {
        if (climateLatitude_ < PL_) {
            cls_ = draw() > t.equatorwardAbove ? 28 : 36;
            return;
        }
        // Vegetation tests: each draws whether or not its code matches.
        if (draw() > t.fieldsCode2Above && S_ == 2.0f) return rule(ACKER);
        if (draw() > t.fieldsCode4Above && S_ == 4.0f) return rule(ACKER);
        if (draw() > t.fieldsCode2AgainAbove && S_ == 2.0f) return rule(ACKER);
        if (draw() > t.plainsCode3Above && S_ == 3.0f) return rule(PLAIN);
        rule(WOOD);
        // All three are tried; each one that fires replaces the class.
        if (draw() < t.broadleafBelow && Q_ < 450.0f) pick(palmDistance_ - 1.0f, kBroadleafMix);
        if (draw() < t.warmMixBelow && Q_ < 400.0f) pick(palmDistance_ + 1.0f, kWarmMix);
        if (draw() < t.uplandBelow && Q_ > 450.0f) pick(palmDistance_ - 1.0f, kUplandMix);
        cityOverride();
    }

    // Squares with little forest and little built-up land.
    void rural() {
        if (vegetationTests()) return;
        baseClass();
        openLand();
    }

    bool vegetationTests() {
        if (draw() < 0.5f && S_ == 7.0f) rule(DESERT);   // only its draws count: the base class follows
        draw();                                           // drawn and not used
        if (draw() > 0.4f && S_ == 2.0f) { rule(ACKER); return true; }
        if (draw() > 0.3f && S_ == 4.0f) { rule(ACKER); return true; }
        if (draw() > 0.5f && S_ == 2.0f) { rule(ACKER); return true; }
        if (draw() > 0.4f && S_ == 3.0f) { rule(PLAIN); return true; }
        return false;
    }

    void baseClass() {
        const CoverShares& F = F_;
        const bool forestLargest = F.f1 > F.f6 && F.f1 > F.f5 && F.f1 > F.f2 && F.f1 > F.f3;
        if (forestLargest) {
            if (F.f6 > 0.05f) {
                if (F.f4 > 0.02f) cls_ = 23;
                else cls_ = climateLatitude_ < 6.0f ? 29 : climateLatitude_ < 18.0f ? 20 : 24;
            } else if (F.f4 > 0.02f) {
                cls_ = draw() > 0.5f ? 20 : 24;
            } else {
                const float r = draw();
                if (r < 0.3f) cls_ = 25;
                else if (r > 0.7f) cls_ = 26;
                else if (climateLatitude_ < 6.0f) cls_ = 32;
                else if (climateLatitude_ < 18.0f) pick(palmDistance_ + 1.0f, kWarmMix);
                else cls_ = 24;
            }
        } else if (F.f3 > 0.75f * C_) {
            cls_ = 30;
        } else if (F.f4 > 0.02f) {
            if (draw() <= 0.4f) cls_ = 57;
            else pick(palmDistance_, kUplandMix);
        } else {
            cls_ = 34;
            if (climateLatitude_ < PL_ && draw() < (PL_ - climateLatitude_) / 10.0f) cls_ = 28;
        }
    }

    void openLand() {
        const CoverShares& F = F_;
        const bool openLargest = F.f5 > F.f6 && F.f5 > F.f3 && F.f5 > F.f1 && F.f5 > F.f2;
        if (!openLargest) return;
        if (F.f1 > W_) {
            if (F.f6 > 0.03f) cls_ = 19;
            else if (F.f4 <= 0.02f) cls_ = climateLatitude_ < PL_ ? 36 : 48;
            else if (F.f1 <= 0.4f) cls_ = 57;
            else pick(palmDistance_ - 1.0f, kBroadleafMix);
        } else if (F.f6 > 0.06f) {
            if (F.f4 > 0.02f) {
                lowland();
            } else if (!(F.f5 > 0.8f && firstChain())) {
                elevationBands(false);
            }
        } else {
            if (F.f4 > 0.02f) {
                if (draw() > 0.6f) warmGrass();
                else if (draw() > 0.5f) warmGrass();
                else cls_ = 38;
            } else if (!(F.f5 > 0.9f && secondChain())) {
                elevationBands(true);
            }
        }
    }

    // 35, or 36 with a chance that grows with the distance equatorward of the palm line.
    void warmGrass() {
        cls_ = 35;
        if (climateLatitude_ < PL_ && draw() < (PL_ - climateLatitude_) / 10.0f) cls_ = 36;
    }

    // 35 from 100 m up; below, 36 within the palm limit's distance from the equator.
    void lowland() {
        if (Q_ >= 100.0f) cls_ = 35;
        else cls_ = absR_ < PL_ ? 36 : 35;
    }

    // The vegetation chains: true when a step set the class and the classifier returns.
    bool likely(ClassRule r) {
        if (draw() < 0.7f) { rule(r); return true; }
        return false;
    }

    bool likelyElseRarely(ClassRule first, ClassRule second) {
        if (draw() < 0.7f) { rule(first); return true; }
        if (draw() < 0.06f) { rule(second); return true; }
        return false;
    }

    bool mixedCover() {
        if (draw() < 0.16f) { cls_ = climateLatitude_ <= PL_ ? 32 : 72; return true; }
        if (draw() < 2.0f * C_) { cls_ = climateLatitude_ <= PL_ ? 36 : 35; return true; }
        if (draw() < 2.0f * W_) { rule(WOOD); return true; }
        if (draw() < 0.33f) { rule(ACKER); return true; }
        if (draw() < 0.06f) { rule(PLAIN); return true; }
        return false;
    }

    bool grassland() {
        if (palmDistance_ > 32.0f) { cls_ = 122; return true; }
        if (palmDistance_ > 30.0f) { cls_ = 132; return true; }
        if (palmDistance_ > 28.0f) { cls_ = 133; return true; }
        if (draw() < climateLatitude_ / 100.0f + 0.56f) { cls_ = 10; return true; }
        if (draw() < 0.66f) { rule(PLAIN); return true; }
        return false;
    }

    bool steppe() {
        if (draw() < 0.4f) cls_ = 50;
        else cls_ = draw() < 0.5f ? 137 : 8;
        return true;
    }

    bool is(float code) const { return S_ == code; }

    // A step whose code does not match, or whose draws do not fire, falls through to the next.
    bool firstChain() {
        if (is(7.0f)) { rule(DESERT); return true; }
        if (is(3.0f) && likely(PLAIN)) return true;
        if (is(1.0f) && likely(WOOD)) return true;
        if (M_ == 0.0f && is(1.0f) && likely(WOOD)) return true;
        if (is(2.0f) && likelyElseRarely(ACKER, PLAIN)) return true;
        if (is(3.0f) && likelyElseRarely(PLAIN, ACKER)) return true;
        if ((is(4.0f) || is(5.0f)) && mixedCover()) return true;
        if (is(6.0f) && grassland()) return true;
        if (is(8.0f)) return steppe();
        if (is(9.0f)) { cls_ = 138; return true; }
        if (is(10.0f)) { cls_ = 122; return true; }
        return false;
    }

    bool secondChain() {
        if (M_ == 0.0f && is(1.0f) && likely(WOOD)) return true;
        if (is(2.0f) && likelyElseRarely(ACKER, PLAIN)) return true;
        if (is(3.0f) && likelyElseRarely(PLAIN, ACKER)) return true;
        if ((is(4.0f) || is(5.0f)) && mixedCover()) return true;
        if (is(6.0f) && grassland()) return true;
        if (is(7.0f)) { rule(DESERT); return true; }
        if (is(8.0f)) return steppe();
        if (is(9.0f)) { cls_ = 138; return true; }
        if (is(10.0f)) { cls_ = 122; return true; }
        if (is(13.0f)) {
            // Meadow: 94 goes on to the elevation bands, which keep it only in their gap.
            if (draw() < 0.66f) {
                cls_ = 94;
                return false;
            }
            if (draw() < 0.3f) cls_ = 94;
            else rule(PLAIN);
            return true;
        }
        if (is(14.0f)) {
            if (draw() < 0.33f) rule(PLAIN);
            else if (draw() < 0.33f) rule(DESERT);
            else pick(palmDistance_, {63, 58, 40, 44, 91, 90});
            return true;
        }
        if (is(15.0f)) {
            if (draw() < 0.28f) rule(PLAIN);
            else cls_ = 17;
            return true;
        }
        return false;
    }

    struct PickerBand {
        float below;                  // upper end of the band of B (exclusive)
        float offset[2];              // T = palm distance - offset, by variant
        BandClasses classes;
        std::int32_t c4Second;        // c4 in the second variant
    };

    // By the band value B = 5r (+ max(Q, 0) / E on tiles or squares without forest information).
    void elevationBands(bool second) {
        const int variant = second ? 1 : 0;
        float B = 5.0f * draw();
        if (second ? F_.f1 == 0.0f : M_ == 0.0f) B = B + std::max(Q_, 0.0f) / E_;

        static constexpr PickerBand kPickerBands[] = {
            {7.0f, {1.0f, 1.0f}, {55, 63, 44, 51, 17, 29}, 51},
            {9.0f, {0.5f, 0.5f}, {19, 56, 16, 16, 63, 48}, 64},
            {11.0f, {1.0f, 1.0f}, {72, 76, 41, 8, 17, 29}, 8},
            {13.0f, {2.0f, 2.0f}, {78, 76, 42, 17, 94, 29}, 17},
            {15.0f, {3.0f, 3.0f}, {94, 90, 44, 17, 17, 29}, 17},
            {17.0f, {4.0f, 4.0f}, {20, 91, 44, 51, 36, 28}, 51},
            {19.0f, {5.5f, 5.5f}, {23, 89, 52, 51, 17, 28}, 51},
            {22.0f, {6.0f, 6.0f}, {21, 89, 52, 51, 32, 28}, 51},
            {26.0f, {7.0f, 6.0f}, {22, 89, 52, 51, 2, 48}, 51},
        };
        // Rock and snow start one unit lower in the second variant; below them the class stays.
        const float rockFrom = second ? 28.0f : 29.0f;

        if (B < 1.0f) {
            if (Q_ >= 300.0f) cls_ = 3;
            else if (second) cls_ = 38;
            else warmGrass();
        } else if (B < 2.0f) {
            if (Q_ >= 400.0f) cls_ = 3;
            else lowland();
        } else if (B < 3.0f) {
            if (Q_ >= 500.0f) cls_ = 4;
            else warmGrass();
        } else if (B < 4.0f) {
            if (Q_ >= 600.0f) cls_ = 6;
            else if (second) lowland();
            else cls_ = climateLatitude_ <= PL_ ? 36 : 35;
        } else if (B < 5.0f) {
            cls_ = Q_ >= 700.0f ? 10 : 38;
        } else if (B < 26.0f) {
            for (const PickerBand& band : kPickerBands) {
                if (B < band.below) {
                    BandClasses classes = band.classes;
                    if (second) classes[3] = band.c4Second;
                    pick(palmDistance_ - band.offset[variant], classes);
                    break;
                }
            }
        } else if (B < rockFrom) {
            // gap: the class stays
        } else if (B < rockFrom + 2.0f) {
            cls_ = 133;
        } else if (B < rockFrom + 9.0f) {
            cls_ = 132;
        } else {
            cls_ = 122;
        }

        const bool snow = second ? Q_ > 1800.0f && palmDistance_ > 23.0f
                                 : Q_ > 1900.0f && palmDistance_ > 24.0f;
        if (snow) cls_ = 122;
    }

    std::int32_t& cls_;
    const float climateLatitude_, Q_, absR_, S_;
    const CoverShares& F_;
    const Characteristics& ch_;
    const float M_;
    RandomStream& random_;
    const float W_, C_, PL_, E_, palmDistance_;
};

}  // namespace

void LC(std::int32_t& cls, float climateLatitude, float Q, float R, float S, const CoverShares& F,
        const Characteristics& ch, float forestMaximum, RandomStream& random) {
    SquareClassifier(cls, climateLatitude, Q, R, S, F, ch, forestMaximum, random).run();
}

}  // namespace bm
