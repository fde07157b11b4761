#pragma once
// Checks one expression held in game data: its JSON shape, every token's keys, operators and
// target values, the tables a weighted draw names, and what the game's own expression parser
// makes of each token.

#include "engine/base/Value.h"
#include "gamedata/DataCheckReport.h"

namespace vantrel::datacheck {

enum class ExpressionUse {
    Requirement,  // asked canAfford(): only comparisons can be met
    Reward,       // applied with pay()
};

// `cell` is the column's value (a list of tokens, or a text holding one); `data` is the
// document's "data" member, for the tables that weighted draws name.
void checkExpression(const Value& cell, ExpressionUse use, const Place& place, const Value& data, Report& report);

}  // namespace vantrel::datacheck
