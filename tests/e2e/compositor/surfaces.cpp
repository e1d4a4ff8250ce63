// wl_compositor, its surfaces and regions, wl_shm and the outputs.
#include <algorithm>
#include <cstring>

#include "compositor.h"

namespace compositor {

namespace {

// Keeps the pending state of each wl_surface and publishes the outputs. attach and frame only
// record a buffer and callbacks; commit checks the buffer against the lock role, copies its pixels
// into the surface's picture, releases it and completes the callbacks. A Surface belongs to its
// wl_resource: createSurface allocates it and surfaceDestroyed deletes it, after forgetSurface has
// cleared the pointers to it. A client may destroy a buffer between attach and commit, so a
// destroy listener watches the pending one.
Surface& surfaceOf(wl_resource* resource) {
    return *static_cast<Surface*>(wl_resource_get_user_data(resource));
}

void dropPending(Surface& surface) {
    // The listener is linked only while a buffer is pending; removing it at other times would
    // follow stale list pointers.
    if (surface.pending != nullptr) wl_list_remove(&surface.pendingGone.link);
    surface.pending = nullptr;
}

void pendingBufferGone(wl_listener* listener, void*) {
    Surface* surface = wl_container_of(listener, surface, pendingGone);
    // Has to be unlinked here, since dropPending skips it once pending is null. attached stays
    // set, so the next commit sees a null buffer.
    wl_list_remove(&surface->pendingGone.link);
    surface->pending = nullptr;
}

void destroyResource(wl_client*, wl_resource* resource) {
    wl_resource_destroy(resource);
}

void attach(wl_client*, wl_resource* resource, wl_resource* buffer, int32_t, int32_t) {
    Surface& surface = surfaceOf(resource);
    // A second attach before the commit replaces the first, and the single listener must leave the
    // old buffer's list before it joins another.
    dropPending(surface);
    // Tells an attached null buffer from no attach at all, as pending is null in both cases.
    surface.attached = true;
    surface.pending = buffer;
    if (buffer != nullptr) {
        surface.pendingGone.notify = pendingBufferGone;
        wl_resource_add_destroy_listener(buffer, &surface.pendingGone);
    }
}

void damage(wl_client*, wl_resource*, int32_t, int32_t, int32_t, int32_t) {}

void frame(wl_client* client, wl_resource* resource, uint32_t id) {
    wl_resource* callback = wl_resource_create(client, &wl_callback_interface, 1, id);
    if (callback == nullptr) {
        wl_client_post_no_memory(client);
        return;
    }
    wl_resource_set_implementation(callback, nullptr, nullptr, nullptr);
    surfaceOf(resource).frames.push_back(callback);
}

void setRegion(wl_client*, wl_resource*, wl_resource*) {}

// Reads the buffer's pixels (XRGB or ARGB, alpha dropped).
bool readBuffer(wl_resource* buffer, Picture& picture) {
    wl_shm_buffer* shm = wl_shm_buffer_get(buffer);
    // Buffers that are not shared memory cannot be read here; commit then leaves the count as it
    // was.
    if (shm == nullptr) return false;
    const uint32_t format = wl_shm_buffer_get_format(shm);
    if (format != WL_SHM_FORMAT_XRGB8888 && format != WL_SHM_FORMAT_ARGB8888) return false;
    picture.width = wl_shm_buffer_get_width(shm);
    picture.height = wl_shm_buffer_get_height(shm);
    const int32_t stride = wl_shm_buffer_get_stride(shm);
    // The picture has no padding, while the buffer's rows are stride bytes apart: with width 3 and
    // stride 16, row 1 starts at byte 16 but at pixel 3 of the picture.
    picture.pixels.resize(static_cast<size_t>(picture.width) * picture.height);
    // Between begin and end, libwayland handles the SIGBUS that reading raises when a client has
    // shrunk the pool's file; outside them it would kill the compositor.
    wl_shm_buffer_begin_access(shm);
    const auto* bytes = static_cast<const uint8_t*>(wl_shm_buffer_get_data(shm));
    for (int y = 0; y < picture.height; ++y) {
        const auto* row = reinterpret_cast<const uint32_t*>(bytes + static_cast<size_t>(y) * stride);
        // 0xFF336699 is stored as 0x336699, so pictures compare equal whatever the top byte held.
        for (int x = 0; x < picture.width; ++x) picture.pixels[static_cast<size_t>(y) * picture.width + x] = row[x] & 0xFFFFFF;
    }
    wl_shm_buffer_end_access(shm);
    return true;
}

void commit(wl_client*, wl_resource* resource) {
    State& all = state();
    Surface& surface = surfaceOf(resource);
    // Only a commit that follows an attach is checked, so the first commit without a buffer may
    // come before the ack.
    if (LockSurface* role = surface.lockRole; role != nullptr && surface.attached) {
        // What the session lock asks of its surfaces, checked as a strict
        // compositor checks it.
        if (!role->acked) {
            wl_resource_post_error(role->resource, EXT_SESSION_LOCK_SURFACE_V1_ERROR_COMMIT_BEFORE_FIRST_ACK,
                                   "commit before the first ack_configure");
            return;
        }
        if (surface.pending == nullptr) {
            wl_resource_post_error(role->resource, EXT_SESSION_LOCK_SURFACE_V1_ERROR_NULL_BUFFER, "null buffer");
            return;
        }
        wl_shm_buffer* shm = wl_shm_buffer_get(surface.pending);
        // The size is known only for shared memory, so other buffers pass this check.
        if (shm != nullptr &&
            (wl_shm_buffer_get_width(shm) != role->width || wl_shm_buffer_get_height(shm) != role->height)) {
            wl_resource_post_error(role->resource, EXT_SESSION_LOCK_SURFACE_V1_ERROR_DIMENSIONS_MISMATCH,
                                   "buffer of %dx%d on a lock surface of %dx%d", wl_shm_buffer_get_width(shm),
                                   wl_shm_buffer_get_height(shm), role->width, role->height);
            return;
        }
        // Drawing before the lock is granted is no protocol error; it is only counted.
        if (role->lock == nullptr || !role->lock->granted) ++all.earlyCommits;
    }
    if (surface.attached && surface.pending != nullptr) {
        // The pixels are copied, so the buffer can go back to the client at once. If it cannot be
        // read, the last picture and the count stay.
        if (readBuffer(surface.pending, surface.picture)) ++surface.commits;
        wl_buffer_send_release(surface.pending);
    }
    dropPending(surface);
    // The attach is used up: a later commit without one keeps the picture and only completes
    // callbacks.
    surface.attached = false;
    // Shown at once: every frame callback is done.
    const uint32_t time = static_cast<uint32_t>(wl_display_get_serial(all.display));
    for (wl_resource* callback : surface.frames) {
        wl_callback_send_done(callback, time);
        wl_resource_destroy(callback);
    }
    // The callbacks are destroyed by now; left in the list, they would be destroyed again by the
    // next commit or by surfaceDestroyed.
    surface.frames.clear();
}

void setBufferTransform(wl_client*, wl_resource*, int32_t) {}
void setBufferScale(wl_client*, wl_resource*, int32_t) {}
void offset(wl_client*, wl_resource*, int32_t, int32_t) {}

// The order is that of the protocol's requests. setRegion stands for the opaque and the input
// region, and the second damage for damage_buffer. offset came with version 5, above the 4 offered
// here.
const struct wl_surface_interface surfaceImplementation = {
    destroyResource, attach, damage, frame, setRegion, setRegion, commit, setBufferTransform, setBufferScale,
    damage,          offset};

void surfaceDestroyed(wl_resource* resource) {
    State& all = state();
    Surface* surface = &surfaceOf(resource);
    dropPending(*surface);
    for (wl_resource* callback : surface->frames) wl_resource_destroy(callback);
    // Must come before the delete, because it finds the Surface through the resource and clears
    // the lock surface's pointer and the focus.
    forgetSurface(all, resource);
    std::erase(all.surfaces, surface);
    delete surface;
}

void regionAdd(wl_client*, wl_resource*, int32_t, int32_t, int32_t, int32_t) {}
const struct wl_region_interface regionImplementation = {destroyResource, regionAdd, regionAdd};

void createSurface(wl_client* client, wl_resource* compositor, uint32_t id) {
    wl_resource* resource = wl_resource_create(client, &wl_surface_interface, wl_resource_get_version(compositor), id);
    if (resource == nullptr) {
        wl_client_post_no_memory(client);
        return;
    }
    // The Surface starts without a role; getLockSurface may give it one later.
    auto* surface = new Surface;
    surface->resource = resource;
    state().surfaces.push_back(surface);
    wl_resource_set_implementation(resource, &surfaceImplementation, surface, surfaceDestroyed);
}

void createRegion(wl_client* client, wl_resource* compositor, uint32_t id) {
    wl_resource* resource = wl_resource_create(client, &wl_region_interface, wl_resource_get_version(compositor), id);
    if (resource == nullptr) {
        wl_client_post_no_memory(client);
        return;
    }
    wl_resource_set_implementation(resource, &regionImplementation, nullptr, nullptr);
}

const struct wl_compositor_interface compositorImplementation = {createSurface, createRegion};

void bindCompositor(wl_client* client, void*, uint32_t version, uint32_t id) {
    wl_resource* resource = wl_resource_create(client, &wl_compositor_interface, static_cast<int>(version), id);
    if (resource == nullptr) {
        wl_client_post_no_memory(client);
        return;
    }
    wl_resource_set_implementation(resource, &compositorImplementation, nullptr, nullptr);
}

void outputRelease(wl_client*, wl_resource* resource) {
    wl_resource_destroy(resource);
}
const struct wl_output_interface outputImplementation = {outputRelease};

void outputResourceGone(wl_resource* resource) {
    std::erase(state().outputResources, resource);
}

void bindOutput(wl_client* client, void* data, uint32_t version, uint32_t id) {
    auto& output = *static_cast<Output*>(data);
    wl_resource* resource = wl_resource_create(client, &wl_output_interface, static_cast<int>(version), id);
    if (resource == nullptr) {
        wl_client_post_no_memory(client);
        return;
    }
    wl_resource_set_implementation(resource, &outputImplementation, &output, outputResourceGone);
    // Listed until outputResourceGone takes it out, so State holds only live resources.
    state().outputResources.push_back(resource);
    wl_output_send_geometry(resource, output.x, 0, 0, 0, WL_OUTPUT_SUBPIXEL_UNKNOWN, "test", output.name.c_str(),
                            WL_OUTPUT_TRANSFORM_NORMAL);
    // The refresh rate is in millihertz, so this is 60 Hz.
    wl_output_send_mode(resource, WL_OUTPUT_MODE_CURRENT, output.width, output.height, 60000);
    if (version >= WL_OUTPUT_SCALE_SINCE_VERSION) wl_output_send_scale(resource, 1);
    if (version >= WL_OUTPUT_NAME_SINCE_VERSION) wl_output_send_name(resource, output.name.c_str());
    // Comes last, because it tells the client that the properties sent before it are complete and
    // can be applied together.
    if (version >= WL_OUTPUT_DONE_SINCE_VERSION) wl_output_send_done(resource);
}

}  // namespace

void addCompositorGlobals(State& all) {
    wl_global_create(all.display, &wl_compositor_interface, 4, nullptr, bindCompositor);
    // libwayland's wl_shm offers ARGB8888 and XRGB8888 by default, the two formats readBuffer
    // accepts.
    wl_display_init_shm(all.display);
}

Output& addOutput(State& all, const std::string& name, int width, int height) {
    auto output = std::make_unique<Output>();
    output->name = name;
    output->width = width;
    output->height = height;
    // Places the new output to the right of those before it: after one 800 wide at 0 and one 1024
    // wide at 800, the third is at 1824.
    for (const auto& before : all.outputs) output->x = std::max(output->x, before->x + before->width);
    // bindOutput gets this address on later binds. The Output is on the heap, so it stays valid
    // when ownership moves into the list and when the list grows.
    output->global = wl_global_create(all.display, &wl_output_interface, 4, output.get(), bindOutput);
    all.outputs.push_back(std::move(output));
    return *all.outputs.back();
}

}  // namespace compositor
