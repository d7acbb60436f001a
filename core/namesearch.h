// core/namesearch.h — finding a name by a part of it as a user types it: kana, letters and
// widths are compared the way the user means them. The dish search and the food search share it.
#pragma once

// std
#include <string>
#include <string_view>
#include <vector>

namespace mirume {

// The form in which names and queries are compared: kana as half-width katakana (so さけ, サケ
// and ｻｹ are one text), full-width letters, digits and signs as ASCII, ASCII letters in lower
// case, the ideographic space as a plain space. UTF-8 in and out.
std::string FoldForDishSearch(std::string_view text);

// The blank-separated terms of a query, folded; none for a query of blanks only.
std::vector<std::string> SearchTerms(std::string_view query);

// True when the term occurs in the folded text. A term that ends where the text goes on with a
// voiced or semi-voiced mark does not match there: "か" is not a part of "が".
bool ContainsTerm(std::string_view foldedText, std::string_view term);

// Every term occurs in the folded name (in the name or the reading, for the second form).
// No terms match nothing.
bool MatchesTerms(std::string_view foldedName, const std::vector<std::string> &terms);
bool MatchesTerms(std::string_view foldedName, std::string_view foldedReading, const std::vector<std::string> &terms);

// True when every blank-separated term of the query occurs in the name after folding. An
// empty query matches nothing.
bool DishNameMatches(std::string_view name, std::string_view query);

} // namespace mirume
