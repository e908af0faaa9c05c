<?xml version="1.0" encoding="UTF-8"?>
<!-- Converts KWX v1 into KWX v2. -->
<xsl:stylesheet version="1.0"
                xmlns:xsl="http://www.w3.org/1999/XSL/Transform"
                xmlns:ko="http://velmor.example/xmlschemas/KorrimoDatabase/v1"
                xmlns="http://velmor.example/xmlschemas/KorrimoDatabase/v2"
                exclude-result-prefixes="ko">
  <xsl:import href="OlderKinds.xsl"/>

  <xsl:template match="ko:KorrimoDatabase" mode="database">
    <Folders>
      <xsl:apply-templates select="*[not(self::ko:Extensions)]" mode="folders"/>
    </Folders>
    <xsl:apply-templates select="ko:History | ko:Workouts | ko:Courses | ko:Extensions"/>
  </xsl:template>

  <xsl:template match="ko:History">
    <Activities><xsl:apply-templates select="*" mode="list"/></Activities>
  </xsl:template>

  <xsl:template match="ko:Workouts | ko:Courses">
    <xsl:element name="{local-name()}"><xsl:apply-templates select="*" mode="list"/></xsl:element>
  </xsl:template>
</xsl:stylesheet>
