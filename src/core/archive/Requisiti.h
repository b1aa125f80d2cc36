#pragma once
// What a record must hold before it is stored: the checks of the record
// screen's save, in their order, with their messages. Every screen that
// stores records typed or reviewed by the user asks the same.
#include <functional>
#include <optional>
#include <string>

#include "core/archive/Scheda.h"

struct TRequisitoMancante {
  Campo campo;            // the field to put right
  std::string messaggio;  // Windows-1252
};

// The first check that fails on the fields' texts (`testo` gives each field's
// text as the user left it; it is trimmed here); none when the record may be
// stored. The fiscal code is only counted (16 characters), not examined.
// `conEsito` false leaves out the outcome: there it is not the user's to type.
std::optional<TRequisitoMancante> RequisitoMancante(const std::function<std::string(Campo)>& testo,
                                                    bool conEsito = true);
