#pragma once
// The inline markdown of the direct USB printer: "**" bold, "__" double
// underline, each turned into its ESC/POS commands.
#include <optional>
#include <string>

struct MarkdownRule {
  std::string open;
  std::string close;
  std::string marker;
};

// The rule of a two-byte marker; no rule for any other text.
std::optional<MarkdownRule> FindMarkdownRule(const std::string& marker);

enum class MarkdownResult { Ok, BadNesting, Unmatched };

// Converts the markers of text into commands; markers must nest. On failure
// *out is unspecified.
MarkdownResult ConvertMarkdown(const std::string& text, std::string* out);
