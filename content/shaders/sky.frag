// Sky gradient from the horizon colour to the zenith colour, with a soft glow around the sun.
in vec2 v_clip;

uniform mat4 u_inverseViewProjection;
uniform vec3 u_horizonColor;
uniform vec3 u_zenithColor;
uniform vec3 u_lightDirection;
uniform vec3 u_lightColor;

layout(location = 0) out vec4 fragColor;

void main() {
    vec4 nearPoint = u_inverseViewProjection * vec4(v_clip, -1.0, 1.0);
    vec4 farPoint = u_inverseViewProjection * vec4(v_clip, 1.0, 1.0);
    vec3 direction = normalize(farPoint.xyz / farPoint.w - nearPoint.xyz / nearPoint.w);
    float height = clamp(direction.y, 0.0, 1.0);
    vec3 colour = mix(u_horizonColor, u_zenithColor, pow(height, 0.6));
    float sun = pow(clamp(dot(direction, -u_lightDirection), 0.0, 1.0), 64.0);
    colour += u_lightColor * sun * 0.5;
    fragColor = vec4(colour, 1.0);
}
