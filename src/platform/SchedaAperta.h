#pragma once
// The record screen as the screens it opens see it: they hand a record or an
// exam back through this, without knowing the screen
// itself.
#include <QString>
#include <QStringList>

class TScheda;

class ISchedaAperta {
 public:
  virtual ~ISchedaAperta() = default;
  // Puts record `numero` (from 1) of the archive on screen.
  virtual void MostraScheda(const TScheda& scheda, int numero) = 0;
  // The exam, unit and reference fields take these texts.
  virtual void ImpostaEsame(const QString& esame, const QString& um, const QString& rife) = 0;
  // The texts of the record's fields as the screen shows them, in the order
  // of the printed card: patient, fiscal code, report number and date,
  // sampling date, exam, result, unit, reference, outcome, comment, signer, notes.
  virtual QStringList TestiScheda() const = 0;
};

namespace SchedaAperta {
// The record screen of the running program; none before it is made.
ISchedaAperta* Attuale();
void Imposta(ISchedaAperta* scheda);
}  // namespace SchedaAperta
