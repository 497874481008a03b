// The Chinese texts the programs show (the Basic page's first code pages,
// the agent's about box button) have glyphs in the fonts Qt picks through
// fontconfig, so they show as characters rather than boxes.
#include "FrameBasic.h"
#include "PageRig.h"

#include <QApplication>
#include <QComboBox>
#include <QFontInfo>
#include <QFontMetrics>
#include <QGlyphRun>
#include <QRawFont>
#include <QTextLayout>
#include <gtest/gtest.h>

using namespace tooltest;

namespace {

// The characters of text that the font, with the fallbacks Qt adds for
// it, draws as the missing-glyph box.
QString Missing(const QString& text, const QFont& font) {
  QTextLayout layout(text, font);
  layout.beginLayout();
  layout.createLine();
  layout.endLayout();
  QString missing;
  for (const QGlyphRun& run : layout.glyphRuns()) {
    const QRawFont raw = run.rawFont();
    const QVector<quint32> glyphs = run.glyphIndexes();
    for (int i = 0; i < glyphs.size(); ++i)
      if (glyphs[i] == 0 || !raw.isValid()) missing += QStringLiteral("[glyph %1]").arg(i);
  }
  for (uint c : text.toUcs4())
    if (!QFontMetrics(font).inFontUcs4(c)) missing += QString::fromUcs4(&c, 1);
  return missing;
}

class ChineseText : public PageTest<FrameBasic> {};

TEST_F(ChineseText, ShowsInTheFontsTheProgramsUse) {
  QComboBox* language = Combo("comboBoxLanguage");
  ASSERT_NE(language, nullptr);
  struct Case {
    QString text;
    QFont font;
  } cases[] = {
      {language->itemText(0), language->font()},  // 简体中文(255)
      {language->itemText(1), language->font()},  // 繁體中文(254)
      {QString::fromUtf8("确定"), QApplication::font("QPushButton")},
  };
  ASSERT_TRUE(cases[0].text.startsWith(QString::fromUtf8("简体中文")));
  ASSERT_TRUE(cases[1].text.startsWith(QString::fromUtf8("繁體中文")));
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text.toStdString() + " in " + QFontInfo(c.font).family().toStdString());
    const QString missing = Missing(c.text, c.font);
    EXPECT_TRUE(missing.isEmpty())
        << "drawn as boxes: " << missing.toStdString()
        << " (no installed font has these characters; scripts/deps/tool.list names one)";
  }
}

}  // namespace
