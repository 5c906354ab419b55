// The check that a dial gesture made in the editor window reaches the host
// and the audio, shared by the tests of the linked-in module and of the
// shipped bundle.
#pragma once

#include "auralind/editor/hosted/editor_host.h"

namespace auralind::testing {

// Opens the editor at scale 1 and drags the Output Gain dial down by 40
// units (a fifth of its travel: -3 dB to -6 dB in two moves). The host's
// component handler must see beginEdit, one performEdit per move with the
// host's normalised value of the dial's -15 … 0 dB scale, and endEdit; the
// controller holds the last value and the next audio block plays at -6 dB.
void expectDialGestureReachesTheHostAndTheAudio(editorHost& host);

}  // namespace auralind::testing
