// The families compared on a mask and a design checked against it, as CSV
// for scripts and batch mode: full precision, '.' whatever the locale, an
// empty field where a figure has no value, lines ending in CR LF.
#pragma once

#include <string>
#include <vector>

#include "analysis/FamilyTable.h"
#include "analysis/MaskCheck.h"

// "family,ripple_db,gamma,poles,f0_hz,bandwidth_hz,max_section_q,
// delay_variation_pct,overshoot_pct,stop_margin_db" and a row per family.
// A family that no order up to the circuit's limit brings within the mask
// has "none" for its poles, no figures of a design, and the best margin it
// reached (pass band or stop band, the worse) as its margin.
std::string FamilyTableCsvText(const std::vector<TFamilyRow>& rows, TFilterKind kind);

// "part,band,from_hz,to_hz,margin_db,worst_hz,grid_points": a row per mask
// edge (from and to its frequency), then a row per band with its worst
// margin and where it lies (a band with no upper end has no to_hz), then the
// pass-band gain and whether the mask is met as '#' lines.
std::string MaskCheckCsvText(const TMaskCheck& check);
