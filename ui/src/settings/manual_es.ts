// The manual in Spanish.
import type { ManualSection } from './logic';

export const manualEs: ManualSection[] = [
  {
    title: 'Principio básico',
    entries: [
      {
        q: '¿Qué hace Kestravane?',
        a: 'Antes de enviar nada, Kestravane localiza en su texto cada dato personal — nombres, direcciones, cuentas, números de expediente, datos de salud y mucho más — y sustituye cada uno por un valor sustituto coherente. Solo ese texto seudonimizado va a la IA. En la respuesta, Kestravane vuelve a poner los valores reales. Los datos reales nunca salen del dispositivo; un envío que aún contenga un valor real se bloquea.',
      },
      {
        q: '¿Tengo que tachar algo yo mismo?',
        a: 'No. Escriba o pegue el texto tal cual. La detección es local, la vista previa muestra cada sustitución y puede corregirla con un clic antes de enviar.',
      },
    ],
  },
  {
    title: 'Barra superior',
    entries: [
      {
        q: '¿Dónde elijo la IA?',
        a: 'Con el botón del modelo junto al campo de entrada. Muestra los proveedores para los que guardó una clave y la IA local. Las claves y modelos se gestionan en Ajustes → Claves API.',
      },
      {
        q: '¿Qué significa la acción «Auto»?',
        a: '«Auto» deduce de su entrada si hace una pregunta, quiere un borrador o revisa una factura. También puede fijar la acción; se mantiene hasta que la restablezca.',
      },
      {
        q: '¿Qué hace el interruptor de conocimiento de la empresa?',
        a: 'Activado, Kestravane añade como contexto las entradas pertinentes de su conocimiento de empresa — seudonimizadas como todo lo demás. Las entradas se gestionan en Ajustes → Conocimiento de la empresa.',
      },
      {
        q: '¿Qué indica «conectado» o «desconectado»?',
        a: 'Si la ventana alcanza el servicio local de Kestravane. «Desconectado» significa que el servicio se está reiniciando o se detuvo; un clic recarga la página en cuanto vuelva a funcionar.',
      },
      {
        q: '¿Cómo llego a la revisión de protección de datos?',
        a: 'Mediante el mosaico «Datos personales» de la barra de protección a la derecha. Abre los ajustes en la pestaña «Revisión de protección de datos» con todas las notas abiertas.',
      },
      { q: '¿Para qué sirve el botón de tema?', a: 'Cambia entre el aspecto claro y el oscuro. La elección se guarda.' },
      { q: '¿Para qué sirve el botón de idioma?', a: 'Recorre los idiomas de la interfaz. Un idioma concreto se elige en Ajustes → General.' },
      { q: '¿Para qué sirve el botón de ajustes?', a: 'Abre esta ventana en la pestaña «Claves API».' },
      {
        q: '¿Qué hace el botón del candado?',
        a: 'Bloquea la bóveda al instante. Introduzca su contraseña para continuar. Tras el tiempo ajustado sin actividad, Kestravane se bloquea solo.',
      },
    ],
  },
  {
    title: 'Menú ☰ del campo de entrada — cliente, mandante, modo, documento',
    entries: [
      { q: '¿Dónde quedó la elección del sector?', a: 'El sector (el perfil con sus patrones de detección) se elige en Ajustes → Sector. Sigue activo hasta que lo cambie allí.' },
      {
        q: '¿Cómo elijo un documento (plantilla)?',
        a: 'En el menú ☰, en «Documento». La plantilla sustituye el campo de texto por un formulario; sus datos se protegen al enviar igual que un texto libre.',
      },
      {
        q: '¿Cómo trabajo con casos?',
        a: 'Elija el caso en el menú ☰. Los tres botones de al lado crean un caso, generan su informe de privacidad y lo eliminan con un certificado de eliminación. Dentro de un caso, la misma persona recibe siempre el mismo nombre sustituto.',
      },
      {
        q: '¿Para qué sirve la elección de cliente?',
        a: 'Un cliente del registro se vincula al caso; sus datos básicos se reconocen y sustituyen con seguridad. El registro se gestiona con el botón junto a la elección.',
      },
      {
        q: '¿Qué modos de sustitución hay?',
        a: '«Datos espejo» sustituye por valores realistas del mismo tipo (recomendado; la IA entiende mejor el texto). «Token» inserta marcadores como [PERSON-1]. «Ruido» altera levemente números y fechas sin cambiar su orden de magnitud.',
      },
      { q: '¿Qué hace el botón de carpeta?', a: 'Abre la ventana de documentos del caso: leer carpetas y archivos, ver las fuentes, hacer preguntas sobre el expediente.' },
    ],
  },
  {
    title: 'Columna izquierda — entrada',
    entries: [
      {
        q: '¿Qué introduzco a la izquierda?',
        a: 'Su texto, su pregunta o — con una plantilla elegida — los campos del formulario. Arrastre los adjuntos al campo de entrada; se leen y se revisan también.',
      },
    ],
  },
  {
    title: 'Columna derecha — revisión antes de enviar',
    entries: [
      {
        q: '¿Qué muestra la barra de protección?',
        a: 'Cuatro mosaicos: conexión con el servicio, modo de sustitución, datos personales y detección con IA local. Verde: correcto; ámbar: revíselo; rojo: así no se enviará.',
      },
      { q: '«Original» — ¿qué aparece ahí?', a: 'Su texto con cada valor detectado marcado. Seleccione una palabra pasada por alto para protegerla también.' },
      { q: '«Prompt protegido» — ¿qué aparece ahí?', a: 'Exactamente el texto que saldría del dispositivo. Solo contiene valores sustitutos.' },
      {
        q: '¿Qué se lista en «Sustituciones»?',
        a: 'Cada sustitución como par de valor real y sustituto con su categoría. Aquí deshace con un clic una detección errónea.',
      },
      {
        q: '¿Cómo veo la respuesta de la IA?',
        a: 'En la conversación del centro, con los valores reales restituidos. Las notas sobre citas o datos inventados aparecen justo debajo de la respuesta.',
      },
      {
        q: '¿Cómo copio o exporto una respuesta?',
        a: 'Con los botones bajo la respuesta: copiar, guardar como Word o PDF, imprimir o enviar por correo. Con el interruptor de membrete activado, aparecen el logo y el membrete de los ajustes.',
      },
    ],
  },
  {
    title: 'Ajustes — las pestañas en detalle',
    entries: [
      { q: 'Pestaña «Sector»', a: 'El perfil de su profesión; fija los patrones de detección. «Universal» usa todos los patrones a la vez.' },
      {
        q: 'Pestaña «Claves API»',
        a: 'Claves y modelos de los proveedores en la nube, asistentes de clave para Mistral y Gemini, la IA local con modelos adecuados al dispositivo y la detección con IA local.',
      },
      { q: 'Pestaña «Herramientas»', a: 'Tachar escaneos (recuadros negros grabados en los píxeles) y seudonimizar tablas columna a columna — sin conversación, como copia junto al archivo de origen.' },
      { q: 'Pestaña «Logo y membrete»', a: 'Nombre de la empresa, dirección, logo, datos de contacto y pie de página para exportaciones PDF y Word.' },
      { q: 'Pestaña «Abreviaturas propias»', a: 'Abreviaturas de su despacho que siempre se consideran confidenciales — por sector.' },
      { q: 'Pestaña «Conocimiento de la empresa»', a: 'Cláusulas estándar, plazos, contactos; además la copia y transferencia cifradas.' },
      { q: 'Pestaña «Registro de auditoría»', a: 'Los últimos envíos con su estado de protección, número de sustituciones, destino y caso — sin contenidos.' },
      { q: 'Pestaña «Incidencias»', a: 'Errores técnicos del programa sin datos de clientes; se pueden guardar como informe.' },
      { q: 'Pestaña «Revisión de protección de datos»', a: 'Notas abiertas de la revisión, p. ej. categorías especiales o nombres dudosos, para marcar.' },
      { q: 'Pestaña «Manual»', a: 'Esta ayuda. La búsqueda encuentra palabras en preguntas y respuestas.' },
    ],
  },
  {
    title: 'Eliminación y prueba de protección de datos',
    entries: [
      {
        q: '¿Qué ocurre al eliminar un caso?',
        a: 'Se elimina todo lo del caso: historial, correspondencias entre valores reales y sustitutos, documentos de la bóveda. Recibe un certificado de eliminación en PDF como prueba según el art. 17 RGPD.',
      },
      {
        q: '¿Qué es un informe de privacidad?',
        a: 'Un PDF por caso que enumera qué categorías de datos personales se detectaron y protegieron y adónde se enviaron — sin los valores reales.',
      },
    ],
  },
];
