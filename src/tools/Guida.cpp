// Builds the user guide Guida.pdf from its HTML source, at build time.
//   sorbatel-guida <source.html> <output.pdf> [NOME=valore ...]
// Each NOME=valore replaces @NOME@ in the source (installation settings such
// as the initial password).
#include <QFile>
#include <QFileInfo>
#include <QFont>
#include <QGuiApplication>
#include <QPageLayout>
#include <QPageSize>
#include <QPdfWriter>
#include <QTextDocument>
#include <QUrl>
#include <cstdio>

int main(int argc, char* argv[]) {
  // Runs during the build, where there may be no display.
  qputenv("QT_QPA_PLATFORM", "offscreen");
  QGuiApplication app(argc, argv);
  if (argc < 3) {
    std::fprintf(stderr, "uso: %s <sorgente.html> <uscita.pdf> [NOME=valore ...]\n", argv[0]);
    return 2;
  }
  QFile sorgente(QString::fromLocal8Bit(argv[1]));
  if (!sorgente.open(QIODevice::ReadOnly)) {
    std::fprintf(stderr, "impossibile leggere %s\n", argv[1]);
    return 1;
  }
  QString html = QString::fromUtf8(sorgente.readAll());
  for (int i = 3; i < argc; ++i) {
    const QString coppia = QString::fromUtf8(argv[i]);
    const qsizetype uguale = coppia.indexOf('=');
    if (uguale <= 0) {
      std::fprintf(stderr, "argomento non valido: %s\n", argv[i]);
      return 2;
    }
    html.replace('@' + coppia.left(uguale) + '@', coppia.mid(uguale + 1).toHtmlEscaped());
  }

  QTextDocument doc;
  QFont base("DejaVu Sans");
  base.setPointSizeF(10.5);
  doc.setDefaultFont(base);
  doc.setBaseUrl(QUrl::fromLocalFile(QFileInfo(sorgente).absolutePath() + '/'));
  doc.setHtml(html);

  const QString uscita = QString::fromLocal8Bit(argv[2]);
  {
    QPdfWriter pdf(uscita);
    pdf.setTitle(doc.metaInformation(QTextDocument::DocumentTitle));
    pdf.setCreator("Sorbatel");
    pdf.setResolution(300);
    pdf.setPageLayout(QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait, QMarginsF(6, 6, 6, 6),
                                  QPageLayout::Millimeter));
    // Without a page size of its own the document paginates to the writer,
    // adds its own 2 cm margins and numbers the pages.
    doc.print(&pdf);
  }
  if (QFileInfo(uscita).size() == 0) {
    std::fprintf(stderr, "impossibile scrivere %s\n", argv[2]);
    return 1;
  }
  return 0;
}
