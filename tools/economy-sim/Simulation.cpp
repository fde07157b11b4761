/*
 * Plays the economy forward in small time steps to find out when a player with a given style
 * reaches each loot level. run() alternates between step(), which advances a session, and
 * settleAway(), which jumps over the gap to the next one. A step pays income, drops crates and
 * taps, and then lets act() spend the action credit unless the player is busy. New loot goes
 * through create(), which calls reach() for a level's first appearance to hand out platforms and
 * record the moment. Coins, the clock, the busy time and the random generator are shared by these
 * methods.
 */
#include "Simulation.h"

#include <algorithm>
#include <cmath>

namespace vantrel::sim {

namespace {

constexpr double kHammerStrike = 0.12;  // seconds per hammer strike
constexpr double kMergeTime = 0.45;     // the merge animation

double floorCoins(double x) { return std::floor(x); }

}  // namespace

Simulation::Simulation(const EconomyData& data, PlayStyle style, uint32_t seed)
    : _data(data), _style(style), _rng(seed), _board(data.settings.startingPlatformCount) {
    // One element more than there are levels lets the vectors be indexed by the level id itself;
    // index 0 stays unused.
    _total.assign(static_cast<size_t>(data.topLevel() + 1), 0);
    _bought.assign(static_cast<size_t>(data.topLevel() + 1), 0);
    _result.reached.assign(static_cast<size_t>(data.topLevel() + 1), std::nullopt);
}

// Sets the coins and the payout countdown but doesn't reset the board, the clock or the counters,
// so one object stands for one run.
SimResult Simulation::run(double maxCalendarSeconds) {
    const EconomySettings& s = _data.settings;
    _coins = static_cast<float>(s.startingCoins);
    _nextPayout = s.platformPayoutInterval;
    const double period = 86400.0 / std::max(1, _style.sessionsPerDay);
    // Three sessions a day give a period of 28800 seconds. The cap keeps a session from outlasting
    // its period, and at the cap the player is never away.
    const double session = std::min(_style.sessionMinutes * 60.0, period);
    bool tutorialCrate = false;

    while (!_result.reachedTop() && _now < maxCalendarSeconds) {
        if (session > 0) {
            // With a period of 28800 and sessions of 600 seconds, a clock of 29410 has the phase
            // 610, so the player is away for 28190 seconds and returns at 57600. A session length
            // of 0 skips this and means uninterrupted play.
            double phase = std::fmod(_now, period);
            if (phase >= session) {
                double away = period - phase;
                _now += away;
                settleAway(away);
                continue;
            }
        }
        step();
        // The first-start tutorial drops one crate once the first merge is made.
        if (!tutorialCrate && _result.merges > 0) {
            // Set before a platform is looked for, so a full board forfeits the crate. This crate
            // is not added to the crate count either.
            tutorialCrate = true;
            int slot = _board.randomEmpty(_rng);
            if (slot >= 0) create(slot, crateLevel(), true);
        }
    }
    _result.playSeconds = _play;
    _result.bought = _bought;
    _result.calendarSeconds = _now;
    return _result;
}

void Simulation::step() {
    const EconomySettings& s = _data.settings;
    _now += kStep;
    _play += kStep;

    // Interval payout: every paying platform pays its loot's cps times the interval.
    _nextPayout -= kStep * (doubler() ? 2 : 1);
    if (_nextPayout <= 0) {
        // Adding the interval instead of assigning it keeps the overshoot, so payouts don't drift.
        // The doubler works through the countdown: an interval of 5 seconds then pays every 2.5.
        _nextPayout += s.platformPayoutInterval;
        for (const Slot& slot : _board.slots()) {
            float multiplier = slot.grass ? _data.grassMultiplier : _data.ordinaryMultiplier;
            // The multiplier decides here only whether a platform pays; unlike in Board::income,
            // its size doesn't enter the amount.
            if (slot.loot > 0 && multiplier > 0) {
                double pay = floorCoins(static_cast<double>(_data.level(slot.loot).cps) * s.platformPayoutInterval);
                _coins += static_cast<float>(pay);
                _result.payoutCoins += pay;
            }
        }
    }

    // Crates drop onto a random empty platform every ActiveCrateRate seconds.
    _crateTime += kStep;
    if (_crateTime > s.activeCrateRate) {
        // The timer restarts even when no platform is empty, so that drop is lost and not
        // postponed.
        _crateTime = 0;
        int slot = _board.randomEmpty(_rng);
        if (slot >= 0) {
            create(slot, crateLevel(), true);
            ++_result.crates;
        }
    }

    // Taps on the best open loot pay a second's worth of its coins each.
    _tapCredit += _style.tapsPerSecond * kStep;
    // Fractions of a tap carry over. At 0.3 taps per step the credit reaches 1.2 in the fourth
    // step, pays one tap and keeps 0.2.
    while (_tapCredit >= 1) {
        _tapCredit -= 1;
        int bestOpen = 0;
        for (const Slot& slot : _board.slots()) {
            if (!slot.inCrate) bestOpen = std::max(bestOpen, slot.loot);
        }
        if (bestOpen > 0) {
            double pay = floorCoins(static_cast<double>(_data.level(bestOpen).cps) * s.humanTapMultiplier * (doubler() ? 2 : 1));
            _coins += static_cast<float>(pay);
            _result.tapCoins += pay;
        }
    }

    // Comes before the actions, so a merge made in this step after the combo has run out starts a
    // new one.
    if (_combo > 0 && _now - _lastMerge > s.comboEndTime) endCombo();

    // Leaving before credit is added means that waiting for an animation or popup doesn't pile up
    // actions for later.
    if (_now < _busyUntil) return;
    _actionCredit += _style.actionsPerSecond * kStep;
    // The busy time is checked again for each action because a merge or a newly reached level sets
    // it; credit left over stays for later.
    while (_actionCredit >= 1 && _now >= _busyUntil) {
        if (!act()) {
            _actionCredit = 0;  // nothing to do: look again after the next action's time
            break;
        }
        _actionCredit -= 1;
    }
}

// The caller has already moved the clock past the gap. Away for 36000 seconds with an income of
// 100, the defaults pay 28800 * 100 * 0.05 = 144000 coins, or twice that with ads.
void Simulation::settleAway(double seconds) {
    const EconomySettings& s = _data.settings;
    double elapsed = std::min(seconds, static_cast<double>(s.awayPayoutMaxTime));
    double earnings = floorCoins(elapsed * _board.income(_data) * s.awayPayoutMultiplier);
    if (earnings > 0 && elapsed > s.minAwayGap) {
        if (_style.watchAds) earnings *= 2;
        _coins += static_cast<float>(earnings);
        _result.awayCoins += earnings;
    }
    // Crates owed for the time away fill the empty platforms in creation order.
    int owed = static_cast<int>(std::floor(static_cast<float>(seconds) / s.passiveCrateRate));
    // The size is read anew each round because create() may add platforms when a crate brings a
    // level for the first time. Crates that find no room are dropped.
    for (int i = 0; i < _board.size() && owed > 0; ++i) {
        if (_board.slots()[static_cast<size_t>(i)].loot == 0) {
            create(i, crateLevel(), true);
            ++_result.crates;
            --owed;
        }
    }
    // A new start: fresh countdowns, no combo.
    _nextPayout = s.platformPayoutInterval;
    _crateTime = 0;
    // The combo is cut off without endCombo(), so it pays nothing. The next merge sets the combo
    // slot again before it is read.
    _combo = 0;
    _tapCredit = 0;
    _actionCredit = 0;
    _busyUntil = _now;
}

// Tries the actions in order of priority and stops at the first that does something, so one call
// is at most one action. False means that none applied.
bool Simulation::act() { return openCrate() || merge() || arrange() || buy() || trash(); }

bool Simulation::openCrate() {
    for (Slot& slot : _board.slots()) {
        if (slot.loot > 0 && slot.inCrate) {
            slot.inCrate = false;
            return true;
        }
    }
    return false;
}

bool Simulation::merge() {
    const int top = _data.topLevel();
    auto& slots = _board.slots();
    // The lowest level with two open loots.
    std::vector<int> count(static_cast<size_t>(top + 1), 0);
    for (const Slot& s : slots) {
        if (s.loot > 0 && !s.inCrate) ++count[static_cast<size_t>(s.loot)];
    }
    int level = 1;
    while (level < top && count[static_cast<size_t>(level)] < 2) ++level;
    // Loot of the top level has nothing to become, so a pair of it doesn't count.
    if (level >= top) return false;
    std::vector<int> pair;
    for (int i = 0; i < _board.size(); ++i) {
        const Slot& s = slots[static_cast<size_t>(i)];
        if (s.loot == level && !s.inCrate) pair.push_back(i);
    }
    // Merge onto grass when one of the pair stands there, so the new level pays at once.
    auto onGrass = std::find_if(pair.begin(), pair.end(), [&](int i) { return slots[static_cast<size_t>(i)].grass; });
    int target = onGrass != pair.end() ? *onGrass : pair[0];
    // The source must differ from the target. For a level on platforms 1, 4 and 6 with grass at 4,
    // the target is 4 and the source 1; if the target is the first, the second is used.
    int source = target == pair[0] ? pair[1] : pair[0];
    slots[static_cast<size_t>(source)].loot = 0;
    slots[static_cast<size_t>(target)].loot = 0;
    ++_result.merges;
    _busyUntil = std::max(_busyUntil, _now + kMergeTime);
    create(target, level + 1, false);
    _combo = (_combo > 0) ? _combo + 1 : 1;
    _lastMerge = _now;
    _comboSlot = target;
    return true;
}

bool Simulation::arrange() {
    auto& slots = _board.slots();
    int weakGrass = -1, strongOrdinary = -1;
    for (int i = 0; i < _board.size(); ++i) {
        const Slot& s = slots[static_cast<size_t>(i)];
        if (s.grass) {
            // An empty grass platform has loot 0 and therefore counts as the weakest.
            if (weakGrass < 0 || s.loot < slots[static_cast<size_t>(weakGrass)].loot) weakGrass = i;
        } else if (s.loot > 0 && !s.inCrate) {
            if (strongOrdinary < 0 || s.loot > slots[static_cast<size_t>(strongOrdinary)].loot) strongOrdinary = i;
        }
    }
    if (weakGrass < 0 || strongOrdinary < 0) return false;
    Slot& g = slots[static_cast<size_t>(weakGrass)];
    Slot& o = slots[static_cast<size_t>(strongOrdinary)];
    // Only a strictly better loot moves. Swapping equals would succeed again and again, and act()
    // would not get to buying.
    if (o.loot <= g.loot) return false;
    std::swap(g.loot, o.loot);
    // The crate flag belongs to the loot and has to move with it.
    std::swap(g.inCrate, o.inCrate);
    return true;
}

bool Simulation::available(int level) const {
    if (level == 1) return true;
    const int shop = _data.settings.shopLevel;
    // Until the shop level has appeared once, only level 1 can be bought. A shop level outside the
    // known levels switches this condition off.
    if (shop >= 1 && shop <= _data.topLevel() && _total[static_cast<size_t>(shop)] < 1) return false;
    int u = _data.level(level).unlockedBy;
    // An unlockedBy of 0 means no condition, while an id outside the levels keeps the loot
    // unavailable.
    return u == 0 || (u >= 1 && u <= _data.topLevel() && _total[static_cast<size_t>(u)] >= 1);
}

bool Simulation::buy() {
    int slot = _board.firstEmpty();
    if (slot < 0) return false;
    double bestOpen = 0;
    for (const Slot& s : _board.slots()) {
        if (s.loot > 0) bestOpen = std::max(bestOpen, static_cast<double>(_data.level(s.loot).cps));
    }
    double income = _board.income(_data) + bestOpen * _style.tapsPerSecond;
    // Prices beyond the coins in hand plus the income of the saving horizon are not considered at
    // all.
    double reachable = _coins + income * _style.saveHorizon;

    // The best buy is the cheapest per level-1 equivalent (a level-n loot is worth 2^(n-1)),
    // counting the income of the two actions it takes (buy, merge) as part of its cost, so
    // a rich player stops filling the board with cheap loot.
    double actionCost = income * 2.0 / std::max(_style.actionsPerSecond, 0.01);
    int best = 0, bestAffordable = 0;
    double bestUnit = 0, affordableUnit = 0;
    for (int level = 1; level <= _data.topLevel(); ++level) {
        if (!available(level)) continue;
        double price = _data.nextCost(level, _bought[static_cast<size_t>(level)]);
        if (price > reachable) continue;
        // At an action cost of 40, level 3 for 400 comes to 440 / 4 = 110 per unit and level 1 for
        // 150 to 190, so level 3 wins in spite of its price.
        double unit = (price + actionCost) / std::ldexp(1.0, level - 1);
        if (best == 0 || unit < bestUnit) {
            best = level;
            bestUnit = unit;
        }
        if (price <= _coins && (bestAffordable == 0 || unit < affordableUnit)) {
            bestAffordable = level;
            affordableUnit = unit;
        }
    }
    // Save for the best buy unless an affordable one is nearly as good.
    int choice = 0;
    if (best > 0 && _data.nextCost(best, _bought[static_cast<size_t>(best)]) <= _coins) {
        choice = best;
    } else if (bestAffordable > 0 && affordableUnit <= bestUnit * 1.25) {
        choice = bestAffordable;
    }
    // Buying nothing leaves the coins to grow. An empty platform exists at this point, so trash()
    // declines as well and step() clears the action credit.
    if (choice == 0) return false;
    // The price depends on the purchase count, so it is taken before the count goes up. Both
    // counters are raised before create(), because reach() copies them into its record.
    _coins -= _data.nextCost(choice, _bought[static_cast<size_t>(choice)]);
    ++_bought[static_cast<size_t>(choice)];
    ++_result.purchases;
    create(slot, choice, false);
    return true;
}

bool Simulation::trash() {
    // Only a full board without a pair to merge needs room made by trashing its lowest loot.
    if (_board.emptyCount() > 0) return false;
    int lowest = -1;
    auto& slots = _board.slots();
    for (int i = 0; i < _board.size(); ++i) {
        const Slot& s = slots[static_cast<size_t>(i)];
        if (s.inCrate) continue;
        if (lowest < 0 || s.loot < slots[static_cast<size_t>(lowest)].loot) lowest = i;
    }
    // Reached without a candidate when the board has no platforms or holds nothing but crates.
    if (lowest < 0) return false;
    slots[static_cast<size_t>(lowest)].loot = 0;
    ++_result.trashed;
    return true;
}

void Simulation::create(int slot, int level, bool inCrate) {
    Slot& s = _board.slots()[static_cast<size_t>(slot)];
    s.loot = level;
    s.inCrate = inCrate;
    // Counts the loot and calls reach() if it is the first of its level. This has to come last,
    // since added platforms may reallocate the slots and leave s dangling.
    if (_total[static_cast<size_t>(level)]++ == 0) reach(level);
}

void Simulation::reach(int level) {
    const LootLevel& l = _data.level(level);
    // Platforms are added before grass is given, so the grass can go to a new platform when no
    // older ordinary one is left.
    for (int i = 0; i < l.platformsGiven; ++i) _board.addOrdinary();
    for (int i = 0; i < l.grassGiven; ++i) _board.giveGrass();
    if (level > 1) {
        // The discovery popup: the reveal, a tap on continue, two seconds per reward.
        int rewards = l.platformsGiven + l.grassGiven + (level == _data.settings.shopLevel ? 1 : 0);
        // Two platforms, one grass and the shop make 4 rewards and 1.5 + 8 = 9.5 seconds. The
        // maximum keeps a longer wait that is already running.
        _busyUntil = std::max(_busyUntil, _now + 1.5 + 2.0 * rewards);
    }
    // Taken after the rewards, so platforms, grass and income include what the level itself has
    // given.
    LevelReached r;
    r.playSeconds = _play;
    r.calendarSeconds = _now;
    r.coins = _coins;
    r.income = _board.income(_data);
    r.platforms = _board.size();
    r.grass = _board.grassCount();
    r.purchases = _result.purchases;
    r.levelOnePurchases = _bought[1];
    _result.reached[static_cast<size_t>(level)] = r;
}

void Simulation::endCombo() {
    const EconomySettings& s = _data.settings;
    if (_combo >= s.comboMin && _comboSlot >= 0) {
        const Slot& slot = _board.slots()[static_cast<size_t>(_comboSlot)];
        if (slot.loot > 0) {
            // A combo of 5 gives floor(5 / 0.12) = 41 strikes. On a loot of 10 coins per second
            // without the doubler each pays 5, together 205.
            double strikes = std::floor(_combo / kHammerStrike);
            double pay = strikes * floorCoins(static_cast<double>(_data.level(slot.loot).cps) * (doubler() ? 1.0 : 0.5));
            _coins += static_cast<float>(pay);
            _result.comboCoins += pay;
        }
    }
    _combo = 0;
    _comboSlot = -1;
}

// Goes by the loot created so far, not by what is on the board now, so merging or trashing doesn't
// lower it.
int Simulation::best() const {
    int b = 1;
    for (int level = 1; level <= _data.topLevel(); ++level) {
        if (_total[static_cast<size_t>(level)] > 0) b = level;
    }
    return b;
}

int Simulation::crateLevel() {
    // The limits keep the range valid for the distribution: a best drop of 0 still yields level 1,
    // and one above the top level is cut to it.
    int m = std::max(1, _data.level(best()).bestDrop);
    m = std::min(m, _data.topLevel());
    std::uniform_int_distribution<int> pick(1, m);
    return pick(_rng);
}

}  // namespace vantrel::sim
