// SPDX-License-Identifier: GPL-3.0-or-later
// One include, the header that the build names in RIVEK_PROBE_HEADER,
// compiled as a source of the folder whose include rule is being tried.
#include RIVEK_PROBE_HEADER
