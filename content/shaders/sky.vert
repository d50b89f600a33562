// One full-screen triangle at the far plane; the direction of each pixel comes from the inverse
// of the camera's view-projection.
layout(location = 0) in vec3 a_position;  // clip-space x, y
layout(location = 1) in vec3 a_normal;
layout(location = 2) in vec2 a_uv;
layout(location = 3) in vec4 a_color;

out vec2 v_clip;

void main() {
    v_clip = a_position.xy;
    gl_Position = vec4(a_position.xy, 1.0, 1.0);
}
