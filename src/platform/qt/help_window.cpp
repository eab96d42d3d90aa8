/*
 * Shows an HTML manual beside a list of its headings and keeps the two linked. The headings are
 * found by pattern in the raw HTML, and each list row carries its heading's anchor as user data.
 * Choosing a row, by hand or from code, scrolls the page to that anchor.
 */
#include "platform/qt/help_window.h"

#include <QHBoxLayout>
#include <QListWidget>
#include <QPushButton>
#include <QRegularExpression>
#include <QTextBrowser>
#include <QUrl>
#include <QVBoxLayout>

namespace wm::qt {

QList<HelpSection> HelpSections(const QString& html) {
  // The \1 makes the closing tag match the opening level, and the lazy (.*?) ends each title at
  // its own heading. Levels 4 to 6 are passed over.
  static const QRegularExpression heading(
      QStringLiteral("<h([1-3])[^>]*\\bid=\"([^\"]+)\"[^>]*>(.*?)</h\\1>"),
      QRegularExpression::CaseInsensitiveOption | QRegularExpression::DotMatchesEverythingOption);
  static const QRegularExpression tags(QStringLiteral("<[^>]*>"));
  QList<HelpSection> sections;
  for (auto it = heading.globalMatch(html); it.hasNext();) {
    QRegularExpressionMatch m = it.next();
    QString title = m.captured(3);
    // Markup inside a heading is dropped: "Reading <b>mail</b>" is listed as "Reading mail".
    title.remove(tags);
    sections.push_back({m.captured(2), title.simplified()});
  }
  return sections;
}

HelpWindow::HelpWindow(const QString& html, const QString& baseDir, QWidget* parent)
    : QDialog(parent), index_(new QListWidget(this)), page_(new QTextBrowser(this)) {
  setWindowTitle(QStringLiteral("Wrenmail Help"));
  resize(760, 520);
  page_->setSearchPaths({baseDir});
  page_->setOpenExternalLinks(true);
  page_->setHtml(html);
  index_->setMaximumWidth(220);
  for (const HelpSection& s : HelpSections(html)) {
    auto* item = new QListWidgetItem(s.title, index_);
    item->setData(Qt::UserRole, s.anchor);
  }
  connect(index_, &QListWidget::currentRowChanged, this, qOverload<int>(&HelpWindow::ShowSection));

  auto* close = new QPushButton(QStringLiteral("Close"), this);
  connect(close, &QPushButton::clicked, this, &QDialog::accept);
  auto* panes = new QHBoxLayout;
  panes->addWidget(index_);
  panes->addWidget(page_, 1);
  auto* layout = new QVBoxLayout(this);
  layout->addLayout(panes, 1);
  layout->addWidget(close, 0, Qt::AlignRight);
}

// With no current row the signal gives -1; item() then returns null and the page stays put.
void HelpWindow::ShowSection(int row) {
  if (QListWidgetItem* item = index_->item(row))
    page_->scrollToAnchor(item->data(Qt::UserRole).toString());
}

// The first row with this anchor wins. Making it current emits currentRowChanged when the row
// changes, and that connection does the scrolling.
void HelpWindow::ShowSection(const QString& anchor) {
  for (int row = 0; row < index_->count(); ++row) {
    if (index_->item(row)->data(Qt::UserRole).toString() == anchor) {
      index_->setCurrentRow(row);
      return;
    }
  }
}

}  // namespace wm::qt
