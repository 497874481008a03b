#pragma once
#include <cstdint>

// The two fixed working buffers of one barcode rendering: the symbol
// sequence a preprocessor builds from the text, and the row of bars an
// encoder draws from that sequence. Both live on the caller's stack.

// Symbol values of the symbology (digits, character values, start, stop,
// shift and check values), at most 219 of them: with the terminating 255 the
// sequence holds 220 entries. A push past that marks the sequence as
// overflowed, and the rendering then fails.
class BarcodeSymbolSequence {
 public:
  static constexpr int kCapacity = 220;
  static constexpr uint8_t kEnd = 255;

  BarcodeSymbolSequence() { entries_[0] = kEnd; }

  void Push(int value) {
    if (size_ >= kCapacity - 1) {
      overflowed_ = true;
      return;
    }
    entries_[size_++] = uint8_t(value);
    entries_[size_] = kEnd;
  }
  int size() const { return size_; }
  uint8_t operator[](int index) const { return entries_[index]; }
  const uint8_t* begin() const { return entries_; }
  const uint8_t* end() const { return entries_ + size_; }
  bool overflowed() const { return overflowed_; }

 private:
  uint8_t entries_[kCapacity];
  int size_ = 0;
  bool overflowed_ = false;
};

// 2000 dots, one bit each, most significant bit first, 1 = bar.
class BarcodeBarRow {
 public:
  static constexpr int kDots = 2000;

  bool IsBar(int dot) const { return (bits_[dot >> 3] >> (7 - (dot & 7))) & 1; }
  // Sets dots [from, from + count) to bars; the caller keeps inside the row.
  void SetBars(int from, int count) {
    for (int d = from; d < from + count; ++d) bits_[d >> 3] |= uint8_t(0x80 >> (d & 7));
  }

 private:
  uint8_t bits_[kDots / 8] = {};
};

// A wide element is 3 modules, and its width in dots is counted in one byte,
// so the two-width symbologies take modules of at most 85 dots.
constexpr int kMaxModuleWidth = 255;
constexpr int kMaxWideModuleWidth = 85;

// Draws a symbol left to right, u dots per module. Writing past the row's end
// sets a flag instead of writing; Width() then reports 0 (failure).
class BarcodeBarWriter {
 public:
  BarcodeBarWriter(BarcodeBarRow& row, int start, int moduleWidth)
      : row_(row), dot_(start), u_(moduleWidth) {}

  void Run(bool bar, int modules) {
    const int dots = modules * u_;
    if (overflowed_ || dot_ + dots > BarcodeBarRow::kDots) {
      overflowed_ = true;
      return;
    }
    if (bar) row_.SetBars(dot_, dots);
    dot_ += dots;
  }
  void Bar(int modules) { Run(true, modules); }
  void Space(int modules) { Run(false, modules); }

  // count modules taken from the high bits of bits down, 1 = bar.
  void Modules(uint32_t bits, int count) {
    for (int i = count - 1; i >= 0; --i) Run((bits >> i) & 1, 1);
  }
  // Element widths in modules as digits ("2122..."), bar first, alternating.
  void Widths(const char* widths) {
    bool bar = true;
    for (const char* w = widths; *w; ++w, bar = !bar) Run(bar, *w - '0');
  }
  // count elements of a two-width symbology, bar first, alternating; bit
  // count-1 of wide describes the first element, 1 = wide (3 modules).
  void TwoWidths(uint32_t wide, int count) {
    for (int i = count - 1; i >= 0; --i) Run(((count - 1 - i) & 1) == 0, (wide >> i) & 1 ? 3 : 1);
  }
  // Two-width elements of two interleaved characters: bars from the first,
  // spaces from the second, 5 elements each.
  void Interleaved(uint32_t barsWide, uint32_t spacesWide) {
    for (int i = 4; i >= 0; --i) {
      Run(true, (barsWide >> i) & 1 ? 3 : 1);
      Run(false, (spacesWide >> i) & 1 ? 3 : 1);
    }
  }

  // Dots written from dot 0, or 0 when the symbol did not fit.
  int Width() const { return overflowed_ ? 0 : dot_; }

 private:
  BarcodeBarRow& row_;
  int dot_;
  int u_;
  bool overflowed_ = false;
};
