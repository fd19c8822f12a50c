#pragma once
// The construction pieces collected in the current level attempt, by piece index, in the order they
// were collected. One per load of the game scene (its composition); a revival restores the pieces
// the lost attempt had collected.

#include <vector>

namespace rl {

class ConstructionCollectionModel {
public:
    void Collect(int pieceIndex) { _collected.push_back(pieceIndex); }
    std::vector<int> GetCollectedPiecesCopy() const { return _collected; }
    void RestoreCollectedPieces(std::vector<int> pieces) { _collected = std::move(pieces); }

private:
    std::vector<int> _collected;
};

} // namespace rl
