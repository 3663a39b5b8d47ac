// The reports of the langs and cats commands.
#pragma once
#include <cstdio>

#include "access/records.h"

void PrintLanguages(FILE* out, const VtpbLanguageList* list);
// One line per category in use, numbered by table position (what pois takes).
void MyPrintCategories(FILE* out, const VtpbCategoryList* list);
