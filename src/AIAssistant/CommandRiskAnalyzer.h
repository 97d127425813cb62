#pragma once
// Rates a command line as safe, caution or destructive from its text alone: it never runs or
// expands anything, never reads the file system and keeps no state between calls.

#include "AIAssistant/RiskAssessment.h"

#include <string_view>

namespace ravlen::CommandRiskAnalyzer {

RiskAssessment assess(std::string_view text, bool isMultiHost);
RiskLevel level(std::string_view line, bool isMultiHost);

bool isDiskDevice(std::string_view path);
bool isSystemPath(std::string_view path);
bool referencesSensitivePath(std::string_view text);
bool looksLikeForkBomb(std::string_view text);

} // namespace ravlen::CommandRiskAnalyzer
