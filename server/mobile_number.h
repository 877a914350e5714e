// One key per child's phone: the forms an Iranian mobile number is written
// in (+98 912..., 0098 912..., 98 912..., 0912..., 912..., in Persian or
// Arabic-Indic digits too) become the one national form "09xxxxxxxxx".
// Anything else keeps its form, with its digits made ASCII.
#pragma once

#include <string>

namespace kudak::server {

std::string NormalizeMobile(const std::string& mobile);

}  // namespace kudak::server
