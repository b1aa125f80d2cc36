#include <QtTest>

template <typename T, typename W>
T* Controllo(W* schermata, const char* nome) {
  T* c = schermata->template findChild<T*>(QString::fromLatin1(nome));
  // A control renamed or of another type ends the test here, naming it,
  // instead of as a null pointer further on.
  if (!c)
    qFatal("%s has no %s named \"%s\"", qPrintable(schermata->objectName()), T::staticMetaObject.className(),
           nome);
  return c;
}
