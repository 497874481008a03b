/*
 * Turns the "**" and "__" markers of a text into their command bytes by scanning for the next
 * marker, copying the text before it and adding the rule's open or close bytes; a set of open
 * markers and a stack of them enforce nesting.
 */
#include "MarkdownRule.h"

#include <map>
#include <set>
#include <vector>

std::optional<MarkdownRule> FindMarkdownRule(const std::string& marker) {
  // The lengths are given because the close commands hold a NUL byte, which would end a string
  // built from a plain literal.
  static const std::map<std::string, MarkdownRule> kRules = {
      {"**", {std::string("\x1B\x45\x01", 3), std::string("\x1B\x45\x00", 3), "**"}},
      {"__", {std::string("\x1B\x2D\x02", 3), std::string("\x1B\x2D\x00", 3), "__"}},
  };
  auto it = kRules.find(marker);
  if (it == kRules.end()) return std::nullopt;
  return it->second;
}

MarkdownResult ConvertMarkdown(const std::string& text, std::string* out) {
  out->clear();
  std::set<std::string> open;
  std::vector<std::string> stack;
  std::string rest = text;
  size_t i = 0;
  for (;;) {
    // A marker needs two bytes: the last byte cannot start one.
    if (!rest.empty() && i == rest.size() - 1) break;
    std::optional<MarkdownRule> rule = FindMarkdownRule(rest.substr(i, 2));
    if (!rule) {
      if (i >= rest.size()) break;
      ++i;
      continue;
    }
    bool isOpen = open.count(rule->marker) != 0;
    // Closing a marker that is not the innermost fails: in "**a__b**" the second "**" finds "__"
    // on top of the stack.
    if (isOpen && stack.back() != rule->marker) return MarkdownResult::BadNesting;
    *out += rest.substr(0, i);
    if (isOpen) {
      *out += rule->close;
      open.erase(rule->marker);
      stack.pop_back();
    } else {
      *out += rule->open;
      open.insert(rule->marker);
      stack.push_back(rule->marker);
    }
    rest.erase(0, i + 2);
    i = 0;
  }
  // A marker still open at the end, as in "**a", fails before the rest is copied.
  if (!open.empty()) return MarkdownResult::Unmatched;
  *out += rest;
  return MarkdownResult::Ok;
}
