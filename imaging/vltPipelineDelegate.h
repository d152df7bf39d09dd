#pragma once

class vltPipeline;

/// Told on the main thread when a render pass of a pipeline has finished.
class vltPipelineDelegate {
public:
    virtual ~vltPipelineDelegate() = default;
    virtual void pipelineFinishedRendering(vltPipeline& pipeline) = 0;
};
