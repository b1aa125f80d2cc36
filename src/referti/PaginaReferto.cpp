/*
 * Shows one page of a report's PDF as a picture in a scroll area, with outlines over the boxes of
 * chosen words and buttons to turn pages and zoom. ImpostaFile opens the pages and resets boxes
 * and zoom. VaiA clamps the page and, while zoom_ is 0, fits the page to the width. Disegna
 * renders the page at 72 × zoom_ dots per inch into immagine_. Aggiorna then paints the outlines
 * from Contorni onto a copy and sets the label and the buttons. immagine_ never carries outlines,
 * so a change of boxes on the same page only needs Aggiorna, not a new rendering.
 */
#include "referti/PaginaReferto.h"

#include <QFile>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QScrollArea>
#include <QScrollBar>
#include <QToolButton>
#include <QVBoxLayout>
#include <algorithm>

#include "core/referti/Gabbia.h"
#include "platform/Aspetto.h"

namespace {
// Zoom in pixels per point: from a page too small to read to a value filling
// the view.
constexpr double kZoomMinimo = 0.3, kZoomMassimo = 4, kPasso = 1.25;
// The outline stands a little off the words, so that it hides none of their ink.
constexpr int kMargine = 3;
const QColor kContorno{0xE0, 0x40, 0x10};
// Translucent fill (alpha 0x50 of 0xFF), so the outlined words still show through it.
const QColor kFondoContorno{0xFF, 0xD0, 0x00, 0x50};
}  // namespace

TPaginaReferto::TPaginaReferto(QWidget* parent) : QWidget(parent) {
  setObjectName("pagReferto");
  // Each button is a child of this widget, so Qt deletes it with the widget.
  auto bottone = [&](const char* nome, const QString& testo, const QString& suggerimento) {
    auto* b = new QToolButton(this);
    b->setObjectName(nome);
    b->setText(testo);
    b->setToolTip(suggerimento);
    b->setFont(Aspetto::Carattere("DejaVu Sans", 14, true));
    b->setAutoRaise(false);
    b->setMinimumSize(34, 28);
    return b;
  };
  btnPrecedente =
      bottone("btnPaginaPrecedente", QString::fromUtf8("◀"), QString::fromUtf8("Pagina precedente"));
  btnSuccessiva =
      bottone("btnPaginaSuccessiva", QString::fromUtf8("▶"), QString::fromUtf8("Pagina successiva"));
  btnRiduci = bottone("btnRiduci", QString::fromUtf8("−"), QString::fromUtf8("Riduci"));
  btnIngrandisci = bottone("btnIngrandisci", QString::fromUtf8("+"), QString::fromUtf8("Ingrandisci"));
  lblPagina = new QLabel(this);
  lblPagina->setObjectName("lblPagina");
  lblPagina->setFont(Aspetto::Carattere("Verdana", 12, true));
  lblPagina->setAlignment(Qt::AlignCenter);
  lblPagina->setStyleSheet("QLabel#lblPagina { color: white; background: transparent; }");

  // Created without a parent: setWidget below hands it to the scroll area, which owns it from then
  // on.
  imgPagina = new QLabel;
  imgPagina->setObjectName("imgPagina");
  imgPagina->setAlignment(Qt::AlignCenter);
  imgPagina->setFont(Aspetto::Carattere("Verdana", 12));
  imgPagina->setWordWrap(true);
  scrPagina = new QScrollArea(this);
  scrPagina->setObjectName("scrPagina");
  scrPagina->setWidget(imgPagina);
  scrPagina->setAlignment(Qt::AlignCenter);
  scrPagina->setBackgroundRole(QPalette::Dark);
  scrPagina->setStyleSheet(QString("QScrollArea#scrPagina { background: %1; border: 1px solid %2; }")
                               .arg(Aspetto::Css(Aspetto::kArdesia), Aspetto::Css(Aspetto::kBordoGrigio)));

  auto* barra = new QHBoxLayout;
  barra->setContentsMargins(0, 0, 0, 0);
  barra->addWidget(btnPrecedente);
  barra->addWidget(lblPagina, 1);
  barra->addWidget(btnSuccessiva);
  barra->addSpacing(12);
  barra->addWidget(btnRiduci);
  barra->addWidget(btnIngrandisci);
  auto* colonna = new QVBoxLayout(this);
  colonna->setContentsMargins(0, 0, 0, 0);
  colonna->setSpacing(4);
  colonna->addLayout(barra);
  colonna->addWidget(scrPagina, 1);

  connect(btnPrecedente, &QToolButton::clicked, this, &TPaginaReferto::PaginaPrecedente);
  connect(btnSuccessiva, &QToolButton::clicked, this, &TPaginaReferto::PaginaSuccessiva);
  connect(btnRiduci, &QToolButton::clicked, this, &TPaginaReferto::Riduci);
  connect(btnIngrandisci, &QToolButton::clicked, this, &TPaginaReferto::Ingrandisci);
  // With no file yet Pagine() is 0 and immagine_ is null, so all four buttons start disabled and
  // the note is shown.
  Aggiorna();
}

TPaginaReferto::~TPaginaReferto() = default;

int TPaginaReferto::Pagine() const { return pagine_ ? pagine_->Pagine() : 0; }

void TPaginaReferto::ImpostaFile(const QString& percorso) {
  // Replaces any earlier file; the unique_ptr destroys the previous pages.
  pagine_ = std::make_unique<TPagineIsolate>(QFile::encodeName(percorso).toStdString());
  riquadri_.clear();
  // A zero zoom makes VaiA fit the new file's first page to the width again.
  zoom_ = 0;
  VaiA(0);
}

void TPaginaReferto::MostraRiquadri(const std::vector<TRiquadro>& riquadri) {
  riquadri_ = riquadri;
  // Only the first box decides the page; boxes on other pages are skipped by Contorni. On the same
  // page only the outlines change, so the page is not rendered again.
  if (!riquadri_.empty() && riquadri_.front().pagina != pagina_)
    VaiA(riquadri_.front().pagina);
  else
    Aggiorna();
  // The outline in the middle of the view.
  const std::vector<QRect> contorni = Contorni();
  if (contorni.empty()) return;
  QRect tutto = contorni.front();
  for (const QRect& r : contorni) tutto = tutto.united(r);
  // Centres the union of all outlines, with margins of half its size plus 20 and 40 pixels. For
  // example, a union 200×30 centred at (300,500) asks for margins of 120 and 55 around that point.
  scrPagina->ensureVisible(tutto.center().x(), tutto.center().y(), tutto.width() / 2 + 20,
                           tutto.height() / 2 + 40);
}

// An out-of-range page is clamped by VaiA.
void TPaginaReferto::PaginaPrecedente() { VaiA(pagina_ - 1); }
void TPaginaReferto::PaginaSuccessiva() { VaiA(pagina_ + 1); }

void TPaginaReferto::Ingrandisci() {
  // Each step multiplies by 1.25, e.g. 1.0, 1.25, 1.5625, up to 4. Disegna may then lower zoom_ to
  // what was actually drawn.
  zoom_ = std::min(kZoomMassimo, zoom_ * kPasso);
  Disegna();
}

void TPaginaReferto::Riduci() {
  zoom_ = std::max(kZoomMinimo, zoom_ / kPasso);
  Disegna();
}

void TPaginaReferto::VaiA(int pagina) {
  if (Pagine() == 0) {
    pagina_ = 0;
    immagine_ = QImage();
    Aggiorna();
    return;
  }
  pagina_ = std::clamp(pagina, 0, Pagine() - 1);
  if (zoom_ <= 0) {
    // The first page fills the view's width.
    double largo = 0, alto = 0;
    // (the widget's own width: its layout may not have placed the view yet)
    const int vista = width() - scrPagina->verticalScrollBar()->sizeHint().width() - 6;
    // Misura gives the page size in points, so the zoom is pixels per point. For example, a 700 px
    // widget with a 17 px scroll bar gives 677; a 595 pt wide page then gives about 1.14. A failed
    // measure or a width not yet known gives 1.
    zoom_ = pagine_->Misura(pagina_, largo, alto) && vista > 0 ? vista / largo : 1;
    zoom_ = std::clamp(zoom_, kZoomMinimo, kZoomMassimo);
  }
  Disegna();
}

void TPaginaReferto::Disegna() {
  // Cleared first, so a failed rendering shows the note rather than the previous page.
  immagine_ = QImage();
  TImmaginePagina img;
  // Points are 1/72 inch, so 72 × zoom_ is the dpi: zoom 1 means 72 dpi.
  if (pagine_ && pagine_->Disegna(pagina_, 72 * zoom_, img)) {
    // The pixels are copied a row at a time into the image's scan lines, each row of the source
    // being img.largo pixels long.
    immagine_ = QImage(img.largo, img.alto, QImage::Format_RGB32);
    for (int y = 0; y < img.alto; ++y)
      std::copy_n(&img.pixel[static_cast<size_t>(y) * img.largo], img.largo,
                  reinterpret_cast<std::uint32_t*>(immagine_.scanLine(y)));
    // A page larger than the picture's bounds is drawn smaller than asked.
    zoom_ = img.dpi / 72;
  }
  Aggiorna();
}

std::vector<QRect> TPaginaReferto::Contorni() const {
  std::vector<QRect> r;
  if (immagine_.isNull()) return r;
  for (const TRiquadro& q : riquadri_) {
    if (q.pagina != pagina_) continue;
    // The box in points is scaled to pixels, rounded outward and grown by the margin. For example,
    // x from 100 to 150 pt at zoom 1.5 becomes 150–225 px, then 147–228 px.
    const QRect rect = QRectF(QPointF(q.x0 * zoom_, q.y0 * zoom_), QPointF(q.x1 * zoom_, q.y1 * zoom_))
                           .toAlignedRect()
                           .adjusted(-kMargine, -kMargine, kMargine, kMargine);
    // Clipped to the picture, so a box at the page's edge never draws outside it.
    r.push_back(rect.intersected(immagine_.rect()));
  }
  return r;
}

void TPaginaReferto::Aggiorna() {
  const int n = Pagine();
  btnPrecedente->setEnabled(n > 0 && pagina_ > 0);
  btnSuccessiva->setEnabled(n > 0 && pagina_ + 1 < n);
  // The 1.001 factor tolerates rounding in zoom_, which Disegna recomputes from the drawn dpi. A
  // zoom at its limit therefore still disables the button.
  btnRiduci->setEnabled(!immagine_.isNull() && zoom_ > kZoomMinimo * 1.001);
  btnIngrandisci->setEnabled(!immagine_.isNull() && zoom_ < kZoomMassimo / 1.001);
  lblPagina->setText(n > 0 ? QString::fromUtf8("Pagina %1 di %2").arg(pagina_ + 1).arg(n) : QString());
  if (immagine_.isNull()) {
    imgPagina->setPixmap(QPixmap());
    imgPagina->setText(QString::fromUtf8("Anteprima del referto non disponibile."));
    imgPagina->setStyleSheet("QLabel#imgPagina { color: white; }");
    // The message fills the view at whatever size the window takes later.
    scrPagina->setWidgetResizable(true);
    return;
  }
  // The outlines go on a copy, so repeated calls never stack outlines on immagine_.
  QImage figura = immagine_;
  {
    QPainter p(&figura);
    p.setRenderHint(QPainter::Antialiasing, false);
    p.setPen(QPen(kContorno, 2));
    p.setBrush(kFondoContorno);
    // Shrinking by one pixel keeps the 2-pixel pen inside the clipped rectangle.
    for (const QRect& r : Contorni()) p.drawRect(r.adjusted(1, 1, -1, -1));
  }
  imgPagina->setText(QString());
  imgPagina->setPixmap(QPixmap::fromImage(figura));
  // Not resizable, so the label keeps the picture's own size and the scroll bars appear when it is
  // larger than the view.
  scrPagina->setWidgetResizable(false);
  imgPagina->resize(figura.size());
}
