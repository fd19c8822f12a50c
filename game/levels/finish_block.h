#pragma once
// How one attempt at a level (one load of the game scene) is decided. A loss blocks every finish
// line at once, even while its lost notification waits for the zone's delay; a vehicle accepted by
// a finish line decides the race, after which no lose zone counts: a loss then would take back
// the winnings of a level already passed. Neither latch is ever cleared: the next load of the game
// scene makes a new one.

namespace rl {

class FinishBlock {
public:
    // A lose zone fired: no finish line accepts a vehicle any more.
    bool IsBlocked() const { return _isBlocked; }
    void Block() { _isBlocked = true; }

    // A finish line accepted a vehicle: no lose zone fires any more.
    bool IsRaceDecided() const { return _isRaceDecided; }
    void DecideRace() { _isRaceDecided = true; }

private:
    bool _isBlocked = false;
    bool _isRaceDecided = false;
};

} // namespace rl
