#pragma once

#include "services/apply/batch_apply_service.h"

class ApplyJournal;
class ApplyPipeline;
class FileSpace;

// Writes and renames photos where they are, shot by shot in batch order (or, without a journal and
// with a pipeline that writes nothing, plans it against `files` as they would become).
BatchApplyResult renameInPlace(const RunInputs &inputs, FileSpace &files, ApplyPipeline &pipeline,
                               ApplyJournal *journal);
