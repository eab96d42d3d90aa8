#pragma once
// The help window: the program's manual (an HTML file) beside its index, the list of its
// sections.

#include <QDialog>
#include <QString>

class QListWidget;
class QTextBrowser;

namespace wm::qt {

class HelpWindow : public QDialog {
 public:
  // html: the manual's text; baseDir: where its links and pictures are looked up.
  HelpWindow(const QString& html, const QString& baseDir, QWidget* parent = nullptr);

  QListWidget* Index() const { return index_; }
  QTextBrowser* Page() const { return page_; }
  // Shows the section of that index entry.
  void ShowSection(int row);
  // Shows the section of that id, its index entry chosen; the top when there is none.
  void ShowSection(const QString& anchor);

 private:
  QListWidget* index_;
  QTextBrowser* page_;
};

// The sections of a manual, in order: their anchors and titles, from the headings that
// carry an id (<h2 id="reading">Reading mail</h2>).
struct HelpSection {
  QString anchor, title;
};
QList<HelpSection> HelpSections(const QString& html);

}  // namespace wm::qt
