#include <QtTest>

template <typename T, typename W>
T* Controllo(W* schermata, const char* nome) {
  T* c = schermata->template findChild<T*>(QString::fromLatin1(nome));
  if (!c) qFatal("control %s not found", nome);
  return c;
}
