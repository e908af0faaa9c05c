<?xml version="1.0" encoding="UTF-8"?>
<!-- Converts the workout database into KWX v2. -->
<xsl:stylesheet version="1.0"
                xmlns:xsl="http://www.w3.org/1999/XSL/Transform"
                xmlns:wd="http://velmor.example/xmlschemas/WorkoutDatabase/v1"
                xmlns="http://velmor.example/xmlschemas/KorrimoDatabase/v2"
                exclude-result-prefixes="wd">
  <xsl:import href="OlderKinds.xsl"/>

  <xsl:template match="wd:WorkoutDatabase" mode="database">
    <Folders>
      <Workouts><xsl:apply-templates select="*" mode="folders"/></Workouts>
    </Folders>
    <Workouts><xsl:apply-templates select="*" mode="list"/></Workouts>
  </xsl:template>
</xsl:stylesheet>
